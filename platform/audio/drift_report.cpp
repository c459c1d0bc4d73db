// The drift report of the music against the steady clock (see layer.h). A positive drift is music that
// has fallen behind the time since it started: what a listener hears as cuts off the beat when the
// pictures follow the timer.
#include <stdio.h>
#include <stdlib.h>

#include "layer.h"

namespace bass_layer {

void drift_begin(State& s) {
  const char* on = getenv("VYR_AUDIO_DRIFT");
  s.drift_on = on && *on && *on != '0';
  s.drift_started = false;
  s.drift_frames = 0;
}

void drift_play(State& s) {
  if (!s.drift_on || s.drift_started) return;
  s.drift_started = true;
  s.drift_start = std::chrono::steady_clock::now();
}

void drift_frames(State& s, uint64_t frames) {
  if (s.drift_started) s.drift_frames += frames;
}

void drift_end(State& s) {
  if (!s.drift_on || !s.drift_started) return;
  const double clock = std::chrono::duration<double>(std::chrono::steady_clock::now() - s.drift_start).count();
  const double music = (double)s.drift_frames / s.rate;
  fprintf(stderr, "audio drift: music %.3f s in %.3f s since it started: %+.0f ms behind\n", music, clock,
          (clock - music) * 1000.0);
}

}  // namespace bass_layer
