// Kick drums in a recording: where the low band rises from quiet to loud.
#pragma once
#include <string>
#include <vector>

// Onset times in milliseconds of the kicks in MONO (RATE samples per second): the low band (two
// one-pole low-passes at 100 Hz) rises to 40 % of its peak over the whole recording after at least 20 ms
// below 20 %.
std::vector<double> kick_onsets(const std::vector<float>& mono, long rate);

// The beat grids the sequence cuts to (demo/sequence.h), in milliseconds of the demo clock: each from
// its segment's grid start to the segment's end.
struct beat_grid {
  double start, end;
};
std::vector<beat_grid> sequence_beat_grids();
// Every beat of those grids (demo_beat_length apart).
std::vector<double> sequence_beats();

// Messages for every beat without a kick within TOLERANCE ms of BEAT + SHIFT, and for every kick
// between SHIFT + FROM and SHIFT + TO that lies on no beat; empty when the kicks keep time.
std::vector<std::string> kicks_off_the_beats(const std::vector<double>& onsets, double shift, double from,
                                             double to, double tolerance);
