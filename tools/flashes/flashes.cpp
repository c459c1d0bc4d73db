// The flash count: a zig-zag over the luminance curve with a 0.1 step finds the changes; each change
// is dated at the frame where it ends (its turning point), and the flashes in a window are its
// changes in pairs.
#include "tools/flashes/flashes.h"

#include <math.h>

#include <algorithm>

namespace {

constexpr double min_change = 0.1;
constexpr double darker_below = 0.8;

double srgb_to_linear(int v) {
  double c = v / 255.0;
  return c <= 0.04045 ? c / 12.92 : pow((c + 0.055) / 1.055, 2.4);
}

}  // namespace

double frame_relative_luminance(const uint8_t* pixels, int width, int height, int channels) {
  static const std::vector<double> linear = [] {
    std::vector<double> t(256);
    for (int i = 0; i < 256; ++i) t[i] = srgb_to_linear(i);
    return t;
  }();
  const size_t n = static_cast<size_t>(width) * static_cast<size_t>(height);
  if (n == 0) return 0;
  double sum = 0;
  for (size_t i = 0; i < n; ++i) {
    const uint8_t* p = pixels + i * static_cast<size_t>(channels);
    sum += 0.2126 * linear[p[0]] + 0.7152 * linear[p[1]] + 0.0722 * linear[p[2]];
  }
  return sum / static_cast<double>(n);
}

flash_count count_flashes(const std::vector<double>& luminance, double frames_per_second) {
  flash_count out;
  if (luminance.empty() || frames_per_second <= 0) return out;
  // The frames at which a counted change ends.
  std::vector<size_t> change_ends;
  size_t pivot = 0, extreme = 0;  // the last turning point and the furthest frame from it so far
  int direction = 0;              // +1 rising, -1 falling, 0 not yet known
  auto add_change = [&](size_t from, size_t to) {
    if (std::min(luminance[from], luminance[to]) < darker_below) change_ends.push_back(to);
  };
  for (size_t i = 1; i < luminance.size(); ++i) {
    const double v = luminance[i];
    if (direction == 0) {
      if (fabs(v - luminance[pivot]) >= min_change) {
        direction = v > luminance[pivot] ? 1 : -1;
        extreme = i;
      }
      continue;
    }
    if ((v - luminance[extreme]) * direction > 0) {
      extreme = i;  // the change goes on (a level stretch keeps its first frame as the end)
    } else if (fabs(v - luminance[extreme]) >= min_change) {
      add_change(pivot, extreme);  // turned by a full step: the change ends at the extreme
      pivot = extreme;
      extreme = i;
      direction = -direction;
    }
  }
  if (direction != 0 && fabs(luminance[extreme] - luminance[pivot]) >= min_change) add_change(pivot, extreme);
  out.changes = static_cast<int>(change_ends.size());

  // Every window [t, t + 1 s) that starts at a change's end holds the most changes of its neighbours.
  const double window = frames_per_second;  // one second in frames
  size_t last = 0;
  for (size_t first = 0; first < change_ends.size(); ++first) {
    last = std::max(last, first);
    while (last + 1 < change_ends.size() && static_cast<double>(change_ends[last + 1] - change_ends[first]) < window)
      ++last;
    const int flashes = static_cast<int>(last - first + 1) / 2;
    if (flashes > out.most_in_one_second) {
      out.most_in_one_second = flashes;
      out.at_seconds = static_cast<double>(change_ends[first]) / frames_per_second;
    }
  }
  return out;
}
