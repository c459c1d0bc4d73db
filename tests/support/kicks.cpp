// Kick drums in a recording (see kicks.h).
#include "support/kicks.h"

#include <math.h>

#include <algorithm>

#include "demo/sequence.h"

std::vector<double> kick_onsets(const std::vector<float>& mono, long rate) {
  // Smoothing factor of a one-pole low-pass at 100 Hz; at 44100 samples per second it is about
  // 0.0141.
  double a = 1.0 - exp(-2.0 * M_PI * 100.0 / rate);
  std::vector<float> env(mono.size());
  double y1 = 0, y2 = 0, peak = 0;
  for (size_t i = 0; i < mono.size(); i++) {
    y1 += a * (mono[i] - y1);
    y2 += a * (y1 - y2);
    env[i] = static_cast<float>(fabs(y2));
    peak = std::max(peak, fabs(y2));
  }
  std::vector<double> onsets;
  long quiet_needed = rate / 50, quiet = 0;
  for (size_t i = 0; i < env.size(); i++) {
    // Levels between 20 % and 40 % neither count as quiet nor reset the count. The next loud
    // sample clears the short dips where a sounding drum's wave crosses zero, so they don't add up
    // to a new onset. In a silent recording the peak is 0 and no sample counts as quiet, so it
    // gives no onset.
    if (env[i] < 0.2 * peak) {
      quiet++;
    } else if (env[i] >= 0.4 * peak) {
      if (quiet >= quiet_needed) onsets.push_back(i * 1000.0 / rate);
      quiet = 0;
    }
  }
  return onsets;
}

std::vector<beat_grid> sequence_beat_grids() {
  std::vector<beat_grid> grids;
  for (const demo_segment& s : demo_segments)
    if (s.beat_grid >= 0) grids.push_back({static_cast<double>(s.beat_grid), static_cast<double>(s.end)});
  return grids;
}

std::vector<double> sequence_beats() {
  std::vector<double> beats;
  // The end is exclusive: a beat exactly on the segment's end is left out.
  for (const beat_grid& g : sequence_beat_grids())
    for (double t = g.start; t < g.end; t += demo_beat_length) beats.push_back(t);
  return beats;
}

std::vector<std::string> kicks_off_the_beats(const std::vector<double>& onsets, double shift, double from,
                                             double to, double tolerance) {
  std::vector<std::string> faults;
  const std::vector<double> beats = sequence_beats();
  for (double t : beats) {
    bool found = false;
    for (double o : onsets) found = found || fabs(o - shift - t) <= tolerance;
    if (!found) faults.push_back("no kick at " + std::to_string(t) + " ms");
  }
  for (double o : onsets) {
    // FROM and TO limit only this pass, with TO exclusive; the pass above asks for every beat of
    // the sequence.
    if (o < shift + from || o >= shift + to) continue;
    bool on_beat = false;
    for (double t : beats) on_beat = on_beat || fabs(o - shift - t) <= tolerance;
    if (!on_beat) faults.push_back("kick off the grid at " + std::to_string(o - shift) + " ms");
  }
  return faults;
}
