// Kick drums in a recording: where the low band rises from quiet to loud.
#pragma once
#include <string>
#include <vector>

// Onset times in milliseconds of the kicks in MONO (RATE samples per second): the low band (two
// one-pole low-passes at 100 Hz) rises to 40 % of its peak over the whole recording after at least 20 ms
// below 20 %.
std::vector<double> kick_onsets(const std::vector<float>& mono, long rate);

// The beat grids the sequence cuts to, in milliseconds of the demo clock: 333 ms beats from 10837 to
// 26700, from 26700 to 69700 and from 90700 to 127190.
std::vector<double> sequence_beats();

// Messages for every beat without a kick within TOLERANCE ms of BEAT + SHIFT, and for every kick
// between SHIFT + FROM and SHIFT + TO that lies on no beat; empty when the kicks keep time.
std::vector<std::string> kicks_off_the_beats(const std::vector<double>& onsets, double shift, double from,
                                             double to, double tolerance);
