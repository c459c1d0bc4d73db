// Images read by the texture loader, uploaded by the texture manager and drawn on a quad whose top edge
// has texture coordinate t = 0 (as overlay layers draw image files), appear upright on the real GL: the
// top row of the file is on top.
#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include <stb/stb_image_write.h>

#include "Modules/Base/Base.h"
#include "Modules/GL/GL.h"
#include "Modules/TL/TL.h"
#include "Quarvex/txman.h"
#include "support/gl_context.h"
#include "support/vyr_test.h"

namespace {

constexpr int SIZE = 64;

std::string temp_path(const std::string& name) {
  static std::string dir;
  if (dir.empty()) {
    char tmpl[] = "/tmp/vyr_upright_XXXXXX";
    dir = mkdtemp(tmpl);
  }
  return dir + "/" + name;
}

// Draws TEXTURE over the whole viewport, t = 0 at the top, and reads the pixel at (SIZE/2, Y).
std::vector<uint8_t> draw_and_read(int32_t texture, int y) {
  glViewport(0, 0, SIZE, SIZE);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(0, 1, 0, 1, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glDisable(GL_LIGHTING);
  glDisable(GL_CULL_FACE);
  glClearColor(0, 0, 0, 0);
  glClear(GL_COLOR_BUFFER_BIT);
  glEnable(GL_TEXTURE_2D);
  glBindTexture(GL_TEXTURE_2D, GLuint(texture));
  glColor4f(1, 1, 1, 1);
  glBegin(GL_QUADS);
  glTexCoord2f(0, 1);
  glVertex2f(0, 0);
  glTexCoord2f(1, 1);
  glVertex2f(1, 0);
  glTexCoord2f(1, 0);
  glVertex2f(1, 1);
  glTexCoord2f(0, 0);
  glVertex2f(0, 1);
  glEnd();
  glDisable(GL_TEXTURE_2D);
  std::vector<uint8_t> px(4);
  glReadPixels(SIZE / 2, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
  return px;
}

void expect_red_on_top(int32_t texture) {
  ASSERT_NE(texture, 0);
  std::vector<uint8_t> top = draw_and_read(texture, SIZE - 4), bottom = draw_and_read(texture, 4);
  EXPECT_GT(top[0], 200);
  EXPECT_LT(top[2], 50);
  EXPECT_LT(bottom[0], 50);
  EXPECT_GT(bottom[2], 200);
}

TEST(TexLoaderUpright, PngAndDdsTopRowOnTop) {
  test_gl_context(SIZE, SIZE);
  if (!TXLIB) SYSTLINIT();
  TXMAN_INIT();

  // 4×4: the top row red, the others blue.
  std::vector<uint8_t> px;
  for (int i = 0; i < 16; ++i) px.insert(px.end(), {uint8_t(i < 4 ? 255 : 0), 0, uint8_t(i < 4 ? 0 : 255)});
  std::string png = temp_path("top_red.png");
  ASSERT_TRUE(stbi_write_png(png.c_str(), 4, 4, 3, px.data(), 12));
  expect_red_on_top(TXMAN_LOAD(png, 0));

  // The same picture as one DXT1 block: red and blue end points, the top row of index 0.
  std::vector<uint8_t> dds(128, 0);
  auto put = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) dds[at + i] = uint8_t(v >> (8 * i));
  };
  memcpy(dds.data(), "DDS ", 4);
  put(4, 124);
  put(8, 0x1007);
  put(12, 4);
  put(16, 4);
  put(76, 32);
  put(80, 0x4);
  memcpy(dds.data() + 84, "DXT1", 4);
  dds.insert(dds.end(), {0x00, 0xF8, 0x1F, 0x00, 0x00, 0x55, 0x55, 0x55});
  // Both roads: the blocks uploaded as stored (when the GL takes DXT1) and the loader's own decoding.
  const uint8_t have_dxt1 = GLHAVEDXT1;
  for (uint8_t blocks : {uint8_t(1), uint8_t(0)}) {
    if (blocks && !have_dxt1) continue;
    SCOPED_TRACE(blocks ? "DXT1 uploaded as blocks" : "DXT1 decoded by the loader");
    std::string dds_path = temp_path(blocks ? "top_red_blocks.dds" : "top_red_pixels.dds");
    FILE* f = fopen(dds_path.c_str(), "wb");
    fwrite(dds.data(), 1, dds.size(), f);
    fclose(f);
    GLHAVEDXT1 = blocks;
    expect_red_on_top(TXMAN_LOAD(dds_path, 0));
    GLHAVEDXT1 = have_dxt1;
  }
}

}  // namespace
