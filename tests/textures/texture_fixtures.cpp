/*
 * Writes images whose every pixel is known, so the tests need no image files of their own, and
 * brings GL and the texture manager to a common starting state. A test calls start_textures, makes
 * a TempDir, writes its images there and loads them. bound_level_width then reads whatever texture
 * is bound at that moment, so the caller has to bind the right one first.
 */
#include "texture_fixtures.h"

#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include <filesystem>

#include "Modules/GL/GL.h"
#include "Modules/TL/TL.h"
#include "Quarvex/txman.h"
#include "support/gl_context.h"

TempDir::TempDir() {
  // mkdtemp replaces the X's in place, so the template has to be a writable array.
  char tmpl[] = "/tmp/vyr_tex_XXXXXX";
  path_ = mkdtemp(tmpl);
}

TempDir::~TempDir() { std::filesystem::remove_all(path_); }

void write_png(const std::string& path, int w, int h, int components, const uint8_t rgba[4]) {
  std::vector<uint8_t> px(static_cast<size_t>(w) * h * components);
  // The channel index restarts at each pixel. With 3 components it runs 0, 1, 2 and never reaches
  // the alpha value.
  for (size_t i = 0; i < px.size(); ++i) px[i] = rgba[i % components];
  ASSERT_TRUE(stbi_write_png(path.c_str(), w, h, components, px.data(), w * components));
}

namespace {

void put32(std::vector<uint8_t>& out, uint32_t v) {
  // DDS stores its numbers low byte first: 0x20534444 goes out as 44 44 53 20, which reads "DDS ".
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

}  // namespace

void write_dds_dxt1(const std::string& path, int size, int levels) {
  std::vector<uint8_t> f;
  put32(f, 0x20534444);  // "DDS "
  put32(f, 124);         // header size
  put32(f, 0x1 | 0x2 | 0x4 | 0x1000 | 0x20000 | 0x80000);  // caps, height, width, format, mips, size
  put32(f, size);
  put32(f, size);
  int blocks = size / 4 < 1 ? 1 : size / 4;
  put32(f, blocks * blocks * 8);  // bytes of level 0
  put32(f, 0);                    // depth
  put32(f, levels);
  for (int i = 0; i < 11; ++i) put32(f, 0);
  put32(f, 32);          // pixel format size
  put32(f, 0x4);         // four-character code present
  put32(f, 0x31545844);  // "DXT1"
  for (int i = 0; i < 5; ++i) put32(f, 0);
  put32(f, 0x1000 | 0x400000 | 0x8);  // texture, mipmap, complex
  for (int i = 0; i < 4; ++i) put32(f, 0);
  for (int l = 0, s = size; l < levels; ++l, s /= 2) {
    // DXT1 stores 4 x 4 pixel blocks, so sides round up: size 16 with 5 levels gives 4, 2, 1, 1
    // and 1 blocks a side, 23 blocks or 184 bytes.
    int b = (s + 3) / 4;
    if (b < 1) b = 1;
    for (int i = 0; i < b * b; ++i) {
      // One colour block: colour 0 = colour 1 = pure red (RGB565 0xF800), every index 0.
      const uint8_t block[8] = {0x00, 0xF8, 0x00, 0xF8, 0, 0, 0, 0};
      f.insert(f.end(), block, block + 8);
    }
  }
  FILE* out = fopen(path.c_str(), "wb");
  ASSERT_NE(out, nullptr);
  ASSERT_EQ(fwrite(f.data(), 1, f.size(), out), f.size());
  fclose(out);
}

void start_textures() {
  test_gl_context(800, 600);
  static bool tl_started = false;
  // The module is started once per process, while the table is emptied on every call.
  if (!tl_started) {
    tl_started = true;
    SYSTLINIT();
  }
  ASSERT_NE(TXLIB, nullptr);
  TXMAN_RELEASE_ALL();
}

int32_t bound_level_width(int32_t level) {
  GLint w = 0;
  glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_WIDTH, &w);
  return w;
}
