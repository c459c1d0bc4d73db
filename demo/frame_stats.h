// Frame times per segment of the sequence. The program keeps them only when VYR_STATS=1 is in its
// environment and then writes one log line per segment at its end; without the variable nothing is
// measured and the log is unchanged. The summary is shared with the benchmarks.
#pragma once
#include <stdint.h>

#include <vector>

// The frame-time budget of 60 frames a second.
const double DEMO_FRAME_BUDGET_MS = 16.7;

struct demo_frame_summary {
  int64_t frames = 0;
  double median_ms = 0, p99_ms = 0, max_ms = 0;
  int64_t over_budget = 0;  // frames longer than DEMO_FRAME_BUDGET_MS
};

// The summary of frame times in milliseconds (sorts MS). Percentiles take the nearest rank.
demo_frame_summary demo_summarise(std::vector<double>& ms);
// The segment (1 to 6) that draws at TIME.
int32_t demo_segment_of(int32_t time);

// True when VYR_STATS=1; then the storage for the whole sequence is taken once, here.
bool demo_stats_begin();
// Called at the start of every frame with its time: closes the previous frame, opens this one.
void demo_stats_frame(int32_t time);
// Closes the last frame and logs one line per segment that drew frames.
void demo_stats_report();
