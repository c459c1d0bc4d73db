// Fixture images written by the tests themselves, and the start-up the texture tests share.
#pragma once
#include <stdint.h>

#include <string>
#include <vector>

// A fresh directory under /tmp for one test's files (removed by the destructor).
class TempDir {
 public:
  TempDir();
  ~TempDir();
  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// A PNG of W x H pixels with COMPONENTS (3 or 4) channels, every pixel RGBA (alpha dropped for 3).
void write_png(const std::string& path, int w, int h, int components, const uint8_t rgba[4]);
// A DXT1 DDS of SIZE x SIZE pixels (a power of two) with LEVELS stored mip levels, all one colour.
void write_dds_dxt1(const std::string& path, int size, int levels);

// A current GL context (800 x 600), the texture loader module started and an empty texture table
// (the textures of earlier tests are deleted).
void start_textures();

// Width of level LEVEL of the texture bound to GL_TEXTURE_2D (0 when the level is not defined).
int32_t bound_level_width(int32_t level);
