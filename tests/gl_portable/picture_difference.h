// How far two pictures of the same size are apart, as the portable GL's comparisons with Mesa measure
// it: the peak signal-to-noise ratio over all channels and the share of pixels that differ by more than
// 8 levels in any channel.
#pragma once
#include <math.h>
#include <stddef.h>
#include <stdint.h>

struct PictureDifference {
  double psnr_db = INFINITY;  // infinite for equal pictures
  double off_percent = 0;     // pixels off by more than 8 levels in a channel, in percent
  bool close() const { return psnr_db >= 40 && off_percent <= 0.5; }
};

// A and B hold PIXELS pixels of CHANNELS bytes each.
inline PictureDifference picture_difference(const uint8_t* a, const uint8_t* b, size_t pixels, int channels) {
  double squares = 0;
  size_t off = 0;
  for (size_t i = 0; i < pixels; i++) {
    int worst = 0;
    for (int k = 0; k < channels; k++) {
      const int d = abs(static_cast<int>(a[i * channels + k]) - static_cast<int>(b[i * channels + k]));
      squares += static_cast<double>(d) * d;
      if (d > worst) worst = d;
    }
    if (worst > 8) off++;
  }
  PictureDifference r;
  const double mse = squares / (static_cast<double>(pixels) * channels);
  if (mse > 0) r.psnr_db = 10 * log10(255.0 * 255.0 / mse);
  r.off_percent = pixels ? 100.0 * static_cast<double>(off) / static_cast<double>(pixels) : 0;
  return r;
}
