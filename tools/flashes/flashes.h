// General flashes in a sequence of frames: each frame reduced to its whole-frame relative luminance,
// the luminance curve cut into changes of at least 0.1 between turning points, a flash a pair of
// opposing changes whose darker side is below 0.8, counted in every one-second window.
#pragma once

#include <stdint.h>

#include <vector>

// The mean relative luminance (0 black to 1 white) of an 8-bit sRGB picture with 3 or 4 channels
// per pixel (the fourth is ignored): each pixel linearised before Rec. 709's weights.
double frame_relative_luminance(const uint8_t* pixels, int width, int height, int channels);

struct flash_count {
  int changes = 0;             // changes of at least 0.1 whose darker side is below 0.8
  int most_in_one_second = 0;  // the most flashes (pairs of opposing changes) in any one-second window
  double at_seconds = 0;       // where that window starts, from the first frame
};

// Counts the flashes of FRAMES_PER_SECOND frames whose luminances are LUMINANCE, in order.
flash_count count_flashes(const std::vector<double>& luminance, double frames_per_second);
