// The times of a capture's frames, sub-frames and music.
#include "tools/capture/capture.h"

#include <math.h>

#include <algorithm>

int32_t capture_frame_time(const capture_options& o, int64_t n) {
  return o.from_ms + static_cast<int32_t>(n * 1000 * o.fps_den / o.fps_num);
}

int64_t capture_frame_count(const capture_options& o) {
  // The smallest n whose time is at or past TO: n * 1000 * DEN >= span * NUM.
  const int64_t span = o.to_ms - o.from_ms;
  const int64_t step = 1000LL * o.fps_den;
  return (span * o.fps_num + step - 1) / step;
}

int32_t capture_subframe_time(const capture_options& o, int64_t n, int i) {
  if (i == 0) return capture_frame_time(o, n);
  const double frame_ms = 1000.0 * o.fps_den / o.fps_num;
  const double offset = floor(frame_ms * (static_cast<double>(n) + o.shutter * i / o.motion_blur) + 1e-9);
  return o.from_ms + static_cast<int32_t>(offset);
}

int64_t capture_audio_end(const capture_options& o, int64_t n, int rate) {
  const int64_t total = static_cast<int64_t>(o.to_ms - o.from_ms) * rate / 1000;
  if (n + 1 >= capture_frame_count(o)) return total;
  return std::min(total, (n + 1) * rate * o.fps_den / o.fps_num);
}
