// The environment reverb (see reverb.h).
#include "reverb.h"

#include <math.h>

namespace bass_layer {

namespace {
// Delay lengths at 44100 Hz, mutually prime so the echoes do not line up; the right channel's are
// slightly longer to spread the tail across the stereo field.
const int comb_len[4] = {1116, 1188, 1277, 1356};
const int allpass_len[2] = {556, 441};
const int stereo_spread = 23;
}  // namespace

void Reverb::prepare(int rate) {
  rate_ = rate;
  for (int ch = 0; ch < 2; ch++) {
    for (int i = 0; i < 4; i++) {
      size_t n = (size_t)((comb_len[i] + ch * stereo_spread) * (double)rate / 44100.0) + 1;
      comb_[ch][i].buf.assign(n, 0.0f);
      comb_[ch][i].pos = 0;
      comb_[ch][i].store = 0.0f;
    }
    for (int i = 0; i < 2; i++) {
      size_t n = (size_t)((allpass_len[i] + ch * stereo_spread) * (double)rate / 44100.0) + 1;
      allpass_[ch][i].buf.assign(n, 0.0f);
      allpass_[ch][i].pos = 0;
      allpass_[ch][i].feedback = 0.5f;
    }
  }
  set(decay_, damp_ * 2.0f / 0.7f);
}

void Reverb::set(float decay, float damp) {
  if (decay < 0.1f) decay = 0.1f;
  if (decay > 20.0f) decay = 20.0f;
  if (damp < 0.0f) damp = 0.0f;
  if (damp > 2.0f) damp = 2.0f;
  decay_ = decay;
  damp_ = damp / 2.0f * 0.7f;
  if (rate_ <= 0) return;
  // A comb of delay d loses 60 dB after decay seconds when its gain per pass is 10^(-3 d / decay).
  for (int ch = 0; ch < 2; ch++)
    for (int i = 0; i < 4; i++) {
      double d = (double)comb_[ch][i].buf.size() / rate_;
      comb_[ch][i].feedback = (float)pow(10.0, -3.0 * d / decay_);
    }
}

void Reverb::process(float* stereo, int frames, float mix) {
  if (rate_ <= 0 || mix <= 0.0f) return;
  const float input_gain = 0.015f;  // keeps the summed comb output near the dry level
  for (int f = 0; f < frames; f++) {
    float in = (stereo[2 * f] + stereo[2 * f + 1]) * input_gain;
    for (int ch = 0; ch < 2; ch++) {
      float out = 0.0f;
      for (Line& c : comb_[ch]) {
        float y = c.buf[c.pos];
        c.store = y * (1.0f - damp_) + c.store * damp_;
        c.buf[c.pos] = in + c.store * c.feedback;
        if (++c.pos == c.buf.size()) c.pos = 0;
        out += y;
      }
      for (Line& a : allpass_[ch]) {
        float b = a.buf[a.pos];
        a.buf[a.pos] = out + b * a.feedback;
        if (++a.pos == a.buf.size()) a.pos = 0;
        out = b - out;
      }
      stereo[2 * f + ch] += out * mix;
    }
  }
}

}  // namespace bass_layer
