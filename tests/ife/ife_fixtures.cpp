/*
 * Sets the stage for the overlay tests. start_overlays() brings up the GL context and the engine's
 * textures and empties the texture table. An IfeDir then holds the files a test hands to the
 * loader, often text built by one_layer(). live_slot() reads the global TEXTURES table, which
 * tests in one process share, so start_overlays() has to run before a test loads images.
 */
#include "ife_fixtures.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "Modules/TL/TL.h"
#include "Quarvex/framebuffer.h"
#include "Quarvex/txman.h"
#include "support/gl_context.h"

IfeDir::IfeDir() {
  char tmpl[] = "/tmp/vyr_ife_XXXXXX";
  // mkdtemp() replaces the six X's in place, so the template has to be a writable array.
  path_ = mkdtemp(tmpl);
  std::filesystem::create_directory(texdir());
}

IfeDir::~IfeDir() { std::filesystem::remove_all(path_); }

std::string IfeDir::write(const std::string& name, const std::string& text) const {
  // The temporary stream closes at the end of this statement, so the file is complete before its
  // path is returned.
  std::ofstream(file(name), std::ios::binary) << text;
  return file(name);
}

void IfeDir::write_tga(const std::string& name, int w, int h, const uint8_t rgba[4]) const {
  std::string f(18, '\0');
  f[2] = 2;  // uncompressed true colour
  f[12] = static_cast<char>(w & 0xFF);
  f[13] = static_cast<char>(w >> 8);
  f[14] = static_cast<char>(h & 0xFF);
  f[15] = static_cast<char>(h >> 8);
  f[16] = 32;
  f[17] = 8;  // eight alpha bits, rows from the bottom
  for (int i = 0; i < w * h; ++i) {
    const char bgra[4] = {static_cast<char>(rgba[2]), static_cast<char>(rgba[1]),
                          static_cast<char>(rgba[0]), static_cast<char>(rgba[3])};
    f.append(bgra, 4);
  }
  write("Textures/" + name, f);
}

void start_overlays() {
  test_gl_context(800, 600);
  static bool started = false;
  if (!started) {
    started = true;
    SYSTLINIT();
    _QVX_INITFRAMEBUFFER();
    _QVX_INITGLOW();
  }
  ASSERT_NE(TXLIB, nullptr);
  TXMAN_RELEASE_ALL();
}

int32_t live_slot(int32_t name) {
  for (int32_t i = 0; i < txman_slots; ++i)
    if (!TEXTURES[i].EMPTY && TEXTURES[i].UPLOADED && TEXTURES[i].TEXTURE == name) return i;
  return -1;
}

std::string one_layer(const std::string& image, int blend, int keycount, const std::string& keys) {
  return "1\n0\n" + image + "\ntext one\ntext two\n" + std::to_string(keycount) + "\n" +
         std::to_string(blend) + "\n" + keys;
}
