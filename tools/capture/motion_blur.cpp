// The capture's sub-frame averaging in linear light.
#include "tools/capture/motion_blur.h"

#include <math.h>

#include <algorithm>

namespace {

// Linear light in 16 bits for each sRGB value, and back: the 256 codes' linear values are all
// distinct, so a value that maps to a code's own linear value returns that code.
struct tables {
  uint16_t linear[256];
  std::vector<uint8_t> code;  // 65536 entries: the nearest code of a linear value

  tables() : code(65536) {
    for (int v = 0; v < 256; ++v) {
      double c = v / 255.0;
      double l = c <= 0.04045 ? c / 12.92 : pow((c + 0.055) / 1.055, 2.4);
      linear[v] = static_cast<uint16_t>(lround(l * 65535.0));
    }
    int v = 0;
    for (int l = 0; l < 65536; ++l) {
      // The midpoint between neighbouring codes' linear values is the boundary between them.
      while (v < 255 && 2 * l > linear[v] + linear[v + 1]) ++v;
      code[static_cast<size_t>(l)] = static_cast<uint8_t>(v);
    }
  }
};

const tables& the_tables() {
  static const tables t;
  return t;
}

}  // namespace

capture_motion_blur::capture_motion_blur(size_t values) : sum_(values, 0) { the_tables(); }

void capture_motion_blur::add(const uint8_t* picture) {
  const tables& t = the_tables();
  for (size_t i = 0; i < sum_.size(); ++i) sum_[i] += t.linear[picture[i]];
  ++count_;
}

void capture_motion_blur::take(uint8_t* out) {
  const tables& t = the_tables();
  const uint32_t n = std::max<uint32_t>(count_, 1), half = n / 2;
  for (size_t i = 0; i < sum_.size(); ++i) {
    out[i] = t.code[(sum_[i] + half) / n];
    sum_[i] = 0;
  }
  count_ = 0;
}
