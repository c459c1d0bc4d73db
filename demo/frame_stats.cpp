// Frame-time statistics (see frame_stats.h).
#include "demo/frame_stats.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <windows.h>

#include <algorithm>

#include "Modules/Base/Base.h"
#include "demo/segment_values.h"

namespace {

// Times each frame on the performance counter and files the result under the segment that drew it.
// A frame lasts from one demo_stats_frame call to the next, so each call ends the open frame and
// starts another, and demo_stats_report ends the last. Until demo_stats_begin has set enabled, the
// other two calls return at once.
bool enabled = false;
// Frame times of each segment; room for 129 s at 1000 frames a second is taken at the start, so
// measuring allocates nothing while the sequence runs.
std::vector<double> frame_ms[6];
int32_t open_segment = 0;  // segment of the frame being drawn; 0 = none yet
int64_t open_since = 0;    // its start on the performance counter
double ticks_per_ms = 1.0;

int64_t counter_now() {
  LARGE_INTEGER c;
  QueryPerformanceCounter(&c);
  return c.QuadPart;
}

void close_frame(int64_t now) {
  // With no frame open there is no start to measure from, and segment 0 would index below the
  // array.
  if (open_segment < 1) return;
  std::vector<double>& v = frame_ms[open_segment - 1];
  // Once the reserved room is full, further times are dropped, so the vector never reallocates
  // here.
  if (v.size() < v.capacity()) v.push_back(static_cast<double>(now - open_since) / ticks_per_ms);
}

}  // namespace

demo_frame_summary demo_summarise(std::vector<double>& ms) {
  demo_frame_summary s;
  s.frames = static_cast<int64_t>(ms.size());
  if (ms.empty()) return s;
  std::sort(ms.begin(), ms.end());
  // Scales p to the last index and rounds half up: of 10 values, 0.5 gives index 5 and 0.99 gives
  // index 9.
  auto rank = [&](double p) { return ms[std::min(ms.size() - 1, static_cast<size_t>(p * (ms.size() - 1) + 0.5))]; };
  s.median_ms = rank(0.5);
  s.p99_ms = rank(0.99);
  s.max_ms = ms.back();
  // A frame of exactly the budget is not counted.
  s.over_budget = ms.end() - std::upper_bound(ms.begin(), ms.end(), DEMO_FRAME_BUDGET_MS);
  return s;
}

int32_t demo_segment_of(int32_t time) { return demo_segment_at(time) + 1; }

bool demo_stats_begin() {
  const char* v = getenv("VYR_STATS");
  enabled = v && strcmp(v, "1") == 0;
  if (!enabled) return false;
  for (std::vector<double>& times : frame_ms) times.reserve(130000);
  LARGE_INTEGER f;
  if (QueryPerformanceFrequency(&f) && f.QuadPart > 0) ticks_per_ms = static_cast<double>(f.QuadPart) / 1000.0;
  return true;
}

void demo_stats_frame(int32_t time) {
  if (!enabled) return;
  const int64_t now = counter_now();
  close_frame(now);
  // Changed only after close_frame, which files the finished frame under the old segment.
  open_segment = demo_segment_of(time);
  open_since = now;
}

void demo_stats_report() {
  if (!enabled) return;
  close_frame(counter_now());
  open_segment = 0;
  for (int32_t s = 0; s < 6; ++s) {
    if (frame_ms[s].empty()) continue;
    const demo_frame_summary r = demo_summarise(frame_ms[s]);
    char line[200];
    snprintf(line, sizeof line,
             "[stats] segment %d: %lld frames, median %.1f ms, p99 %.1f ms, max %.1f ms, %lld over %.1f ms",
             s + 1, static_cast<long long>(r.frames), r.median_ms, r.p99_ms, r.max_ms,
             static_cast<long long>(r.over_budget), DEMO_FRAME_BUDGET_MS);
    LOG(line);
  }
}
