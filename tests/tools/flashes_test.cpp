// The flash count over luminance curves made here: square waves, small and bright flicker, ramps.
#include <stdint.h>

#include <vector>

#include <gtest/gtest.h>

#include "tools/flashes/flashes.h"

namespace {

// FRAMES frames at 60 fps alternating between LOW and HIGH every HALF_PERIOD frames, LOW first.
std::vector<double> square(double low, double high, int half_period, int frames) {
  std::vector<double> v(frames);
  // With half_period 10, frames 0 to 9 are low and 10 to 19 high, so 120 frames hold 12 runs with
  // 11 changes between them.
  for (int i = 0; i < frames; ++i) v[i] = (i / half_period) % 2 ? high : low;
  return v;
}

}  // namespace

TEST(Flashes, CountsPairsOfOpposingChangesInAnySecond) {
  struct Case {
    const char* what;
    std::vector<double> curve;
    int changes;
    // Counts pairs of changes, not single ones: at 3 Hz a change falls every 10 frames, so 60
    // frames hold 6 changes, which make 3 pairs.
    int most_in_one_second;
  };
  std::vector<double> ramp_then_hold(120, 0.6);
  // Climbs from 0 to 0.58 and then holds 0.6: one change with nothing opposing it, hence no pair.
  for (int i = 0; i < 30; ++i) ramp_then_hold[i] = 0.02 * i;
  std::vector<double> wobbly_step = {0.1, 0.1, 0.6, 0.55, 0.6, 0.55, 0.6, 0.1, 0.1};
  std::vector<double> burst(600, 0.0);  // one second of 5 Hz flicker in ten seconds of black
  // Frames 240 to 245 stay black because 240 / 6 is even. The first change is at frame 246 and the
  // tenth at frame 300, back to black.
  for (int i = 240; i < 300; ++i) burst[i] = (i / 6) % 2 ? 1.0 : 0.0;
  const Case cases[] = {
      {"steady black", std::vector<double>(120, 0.0), 0, 0},
      {"3 Hz black and white", square(0.0, 1.0, 10, 120), 11, 3},
      {"5 Hz black and white", square(0.0, 1.0, 6, 120), 19, 5},
      {"flicker under a tenth", square(0.2, 0.29, 3, 120), 0, 0},
      {"bright flicker, darker side at 0.8 and over", square(0.8, 1.0, 3, 120), 0, 0},
      {"bright flicker, darker side just under 0.8", square(0.79, 1.0, 3, 120), 39, 10},
      {"a fade in held", ramp_then_hold, 1, 0},
      {"a step with a wobble under a tenth", wobbly_step, 2, 1},
      {"a burst in the dark", burst, 10, 5},
  };
  for (const Case& c : cases) {
    flash_count got = count_flashes(c.curve, 60);
    EXPECT_EQ(got.changes, c.changes) << c.what;
    EXPECT_EQ(got.most_in_one_second, c.most_in_one_second) << c.what;
  }
  // Frame 246 at 60 fps is 4.1 s.
  EXPECT_NEAR(count_flashes(burst, 60).at_seconds, 4.1, 1e-9) << "the window starts at the burst's first change";
}

TEST(Flashes, FrameLuminanceIsLinearLight) {
  struct Case {
    uint8_t r, g, b;
    double luminance;
  };
  const Case cases[] = {{0, 0, 0, 0.0}, {255, 255, 255, 1.0}, {0, 255, 0, 0.7152}, {128, 128, 128, 0.2159}};
  for (const Case& c : cases) {
    // The two pixels differ only in their fourth byte, so the expected value holds only if that
    // byte is ignored.
    const uint8_t rgba[2 * 4] = {c.r, c.g, c.b, 7, c.r, c.g, c.b, 200};
    EXPECT_NEAR(frame_relative_luminance(rgba, 2, 1, 4), c.luminance, 1e-3) << int(c.r) << "," << int(c.g);
  }
  // Averaging the encoded bytes first would give about 0.21 instead of 0.5.
  const uint8_t half[2 * 3] = {0, 0, 0, 255, 255, 255};
  EXPECT_NEAR(frame_relative_luminance(half, 1, 2, 3), 0.5, 1e-9) << "the mean of the pixels' luminance";
}
