// A small stereo reverb for the environment presets: parallel damped comb filters into all-pass filters
// per channel, the decay time setting the comb feedback and the damping the high-frequency loss.
#pragma once
#include <stddef.h>

#include <vector>

namespace bass_layer {

class Reverb {
 public:
  // Sizes the delay lines for RATE Hz and clears them.
  void prepare(int rate);
  // DECAY: seconds for the tail to fall by 60 dB; DAMP: 0 (bright) to 2 (dull).
  void set(float decay, float damp);
  // Adds the reverb of the stereo block, scaled by MIX, to it.
  void process(float* stereo, int frames, float mix);

 private:
  struct Line {
    std::vector<float> buf;
    size_t pos = 0;
    float feedback = 0.0f;
    float store = 0.0f;  // damping filter state of a comb
  };
  int rate_ = 0;
  float damp_ = 0.0f;
  float decay_ = 1.0f;
  Line comb_[2][4];
  Line allpass_[2][2];
};

}  // namespace bass_layer
