// A small deterministic random generator for the content (fixed seeds: the same bytes on every build).
#pragma once
#include <stdint.h>

namespace content {

class Rng {
 public:
  explicit Rng(uint32_t seed) : s_(seed * 2654435761u + 0x9e3779b9u) {}
  uint32_t next() {
    // xorshift32
    s_ ^= s_ << 13;
    s_ ^= s_ >> 17;
    s_ ^= s_ << 5;
    return s_;
  }
  double uniform() { return next() / 4294967296.0; }  // 0 <= x < 1
  double range(double a, double b) { return a + (b - a) * uniform(); }

 private:
  uint32_t s_;
};

}  // namespace content
