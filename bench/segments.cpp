// The whole sequence drawn frame by frame at fixed time steps, one benchmark per segment: per-frame
// time (the segment's drawing and the buffer swap) with its median and 99th percentile, and the heap
// allocations the drawing thread makes per frame after the first frame of the segment.
// Run from the run tree (build/run) under a display, e.g.:
//   cd build/run && xvfb-run -a -s "-screen 0 1024x768x24" ../bench/bench_segments
#include <benchmark/benchmark.h>
#include <stddef.h>
#include <stdlib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <vector>

#include "demo/segment_values.h"
#include "demo/segments.h"
#include "demo/startup.h"
#include "demo/window.h"

// Heap allocations of the drawing thread, counted by wrapping the C library's allocator (operator new
// ends there too). Only the thread that draws counts: the rasteriser's own worker threads are the
// driver's business.
extern "C" void* __libc_malloc(size_t);
extern "C" void* __libc_calloc(size_t, size_t);
extern "C" void* __libc_realloc(void*, size_t);

namespace {
thread_local bool counting = false;
std::atomic<long> allocations{0};
}  // namespace

extern "C" void* malloc(size_t n) {
  if (counting) ++allocations;
  return __libc_malloc(n);
}
extern "C" void* calloc(size_t n, size_t size) {
  if (counting) ++allocations;
  return __libc_calloc(n, size);
}
extern "C" void* realloc(void* p, size_t n) {
  if (counting) ++allocations;
  return __libc_realloc(p, n);
}

namespace {

const int32_t frame_step = 16;  // milliseconds between frames: about 60 frames per second of demo time

struct Segment {
  int32_t from, to;
};
const Segment segment_ranges[6] = {{0, demo_segment2_start},           {demo_segment2_start, demo_segment3_start},
                             {demo_segment3_start, demo_segment4_start}, {demo_segment4_start, demo_segment5_start},
                             {demo_segment5_start, demo_segment6_start}, {demo_segment6_start, 129000}};

void started() {
  static bool done = false;
  if (done) return;
  done = true;
  demo_startup();  // ends the process when there is no display
}

double percentile(std::vector<double> v, double p) {
  std::sort(v.begin(), v.end());
  size_t i = static_cast<size_t>(p * (v.size() - 1) + 0.5);
  return v[std::min(i, v.size() - 1)];
}

void BM_Segment(benchmark::State& state, int segment) {
  started();
  const Segment seg = segment_ranges[segment - 1];
  std::vector<double> ms;
  long allocs_after_first = 0;
  int32_t t = seg.from;
  for (auto _ : state) {
    const long before = allocations.load();
    const auto t0 = std::chrono::steady_clock::now();
    counting = true;
    DRAWSEGMENT(t);
    FLIPANDPUMP();
    counting = false;
    const auto t1 = std::chrono::steady_clock::now();
    if (!ms.empty()) allocs_after_first += allocations.load() - before;
    ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    t += frame_step;
    if (t >= seg.to) t = seg.from;
  }
  state.counters["median_ms"] = percentile(ms, 0.5);
  state.counters["p99_ms"] = percentile(ms, 0.99);
  state.counters["max_ms"] = percentile(ms, 1.0);
  state.counters["allocs_per_frame"] =
      ms.size() > 1 ? static_cast<double>(allocs_after_first) / static_cast<double>(ms.size() - 1) : 0.0;
  state.counters["frames"] = static_cast<double>(ms.size());
}

// One pass over each segment's time range: as many frames as the segment has steps.
// VYR_BENCH_SEGMENT_FRAMES=<n> draws only the first n frames of each segment (a brief run that shows
// the benchmark still works, as CI does; its figures mean nothing).
const int registered = [] {
  const char* brief = getenv("VYR_BENCH_SEGMENT_FRAMES");
  for (int s = 1; s <= 6; ++s) {
    int64_t frames = (segment_ranges[s - 1].to - segment_ranges[s - 1].from + frame_step - 1) / frame_step;
    if (brief && atoll(brief) > 0) frames = std::min<int64_t>(frames, atoll(brief));
    benchmark::RegisterBenchmark(("BM_Segment/" + std::to_string(s)).c_str(), BM_Segment, s)
        ->Iterations(frames)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
  }
  return 0;
}();

}  // namespace
