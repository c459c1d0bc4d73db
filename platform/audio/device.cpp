// The device calls: opening and closing the output (through the side's output_*), the mixer that the
// output's thread calls, the delivery of end notifications on the caller's thread, and the environment
// reverb settings.
#include <string.h>

#include "bass_layer.h"
#include "layer.h"

#ifndef BASS_LAYER_VERSION
#define BASS_LAYER_VERSION 0x00050001u  // 1.5: low word 1, high word 5
#endif

namespace bass_layer {

namespace {
std::atomic<DWORD> calls{0};
}  // namespace

namespace {

// The playing streams go through LOST output frames unheard (lock held).
void skip_lost(State& s, uint64_t lost) {
  for (auto& entry : s.streams)
    if (entry.second->playing) skip_stream(s, *entry.second, lost);
  s.output_frames += lost;
}

}  // namespace

void skip_output(uint64_t frames) {
  State& s = state();
  std::lock_guard<std::mutex> g(s.lock);
  if (s.open && frames > 0) skip_lost(s, frames);
}

void mix_output(int16_t* pcm, int frames) {
  State& s = state();
  std::lock_guard<std::mutex> g(s.lock);
  if (!s.open || frames <= 0) {
    if (frames > 0) memset(pcm, 0, (size_t)frames * 4);
    return;
  }
  // Time the output played while the mixer was not asked (silence, on a device that ran dry) is gone:
  // playing streams skip it rather than play on late, behind the clock, for good.
  const uint64_t due = s.clock.frames(s.rate);
  if (s.real_time && due > s.output_frames + (uint64_t)frames) skip_lost(s, due - s.output_frames);
  s.output_frames += (uint64_t)frames;
  s.mix.assign((size_t)frames * 2, 0.0f);
  for (auto& entry : s.streams)
    if (entry.second->playing) mix_stream(s, *entry.second, s.mix.data(), frames);
  mix_playbacks(s, s.mix.data(), frames);
  s.reverb.process(s.mix.data(), frames, s.eax_mix);
  for (int i = 0; i < frames * 2; i++) {
    float v = s.mix[(size_t)i] * 32768.0f;
    pcm[i] = (int16_t)(v > 32767.0f ? 32767 : v < -32768.0f ? -32768 : (int)v);
  }
}

State& state() {
  static State s;
  return s;
}

void OutputClock::reset() {
  running_ = false;
  banked_ = {};
}

void OutputClock::run(bool on) {
  if (on == running_) return;
  const auto now = std::chrono::steady_clock::now();
  if (on)
    since_ = now;
  else
    banked_ += now - since_;
  running_ = on;
}

uint64_t OutputClock::frames(int rate) const {
  auto t = banked_;
  if (running_) t += std::chrono::steady_clock::now() - since_;
  const auto us = std::chrono::duration_cast<std::chrono::microseconds>(t).count();
  return (uint64_t)us * (uint64_t)rate / 1000000u;
}

int open_device_rate() {
  State& s = state();
  std::lock_guard<std::mutex> g(s.lock);
  return s.open ? s.rate : 0;
}

DWORD new_handle(State& s, DWORD kind) {
  DWORD id = s.next_id++ & ~kind_mask;
  if (id == 0) id = s.next_id++ & ~kind_mask;
  return kind | id;
}

void count_call() { calls++; }

uint32_t peak_level(const int16_t* pcm, size_t frames) {
  uint32_t left = 0, right = 0;
  for (size_t f = 0; f < frames; f++) {
    uint32_t l = (uint32_t)(pcm[2 * f] < 0 ? -(int)pcm[2 * f] : pcm[2 * f]);
    uint32_t r = (uint32_t)(pcm[2 * f + 1] < 0 ? -(int)pcm[2 * f + 1] : pcm[2 * f + 1]);
    if (l > left) left = l;
    if (r > right) right = r;
  }
  return left | right << 16;
}

}  // namespace bass_layer

using namespace bass_layer;

extern "C" {

BASSDEF(DWORD) BASS_GetVersion(void) {
  count_call();
  return BASS_LAYER_VERSION;
}

BASSDEF(BOOL) BASS_Init(int device, DWORD freq, DWORD flags, HWND win) {
  count_call();
  State& s = state();
  {
    std::lock_guard<std::mutex> g(s.lock);
    if (s.open) return FALSE;
  }
  if (freq < 8000 || freq > 192000) return FALSE;
  // The mixer always works at FREQ, 16-bit stereo; the output converts to what the hardware takes.
  if (!output_open(device, (int)freq)) return FALSE;
  std::lock_guard<std::mutex> g(s.lock);
  s.open = true;
  s.rate = (int)freq;
  s.clock.reset();
  s.real_time = output_real_time();
  s.output_frames = 0;
  drift_begin(s);
  s.reverb.prepare(s.rate);
  s.reverb.set(s.eax_decay, s.eax_damp);
  return TRUE;
}

namespace {

// Pauses or resumes the open device; FALSE when none is open. The output's own lock is held while the
// mixer runs: it is never taken under the mixer's lock.
BOOL pause_device(bool pause) {
  count_call();
  State& s = state();
  {
    std::lock_guard<std::mutex> g(s.lock);
    if (!s.open) return FALSE;
  }
  // The clock runs while the output does: started before the first block is asked for, stopped once
  // no more are.
  if (!pause) {
    std::lock_guard<std::mutex> g(s.lock);
    s.clock.run(true);
  }
  output_pause(pause);
  if (pause) {
    std::lock_guard<std::mutex> g(s.lock);
    s.clock.run(false);
  }
  return TRUE;
}

}  // namespace

BASSDEF(BOOL) BASS_Start(void) { return pause_device(false); }

BASSDEF(BOOL) BASS_Stop(void) { return pause_device(true); }

BASSDEF(void) BASS_Free(void) {
  count_call();
  State& s = state();
  {
    std::lock_guard<std::mutex> g(s.lock);
    if (!s.open) return;
    s.open = false;
  }
  output_close();  // waits for the mixer to return
  std::map<DWORD, std::unique_ptr<Stream>> streams;
  std::map<DWORD, std::unique_ptr<Sample>> samples;
  {
    std::lock_guard<std::mutex> g(s.lock);
    drift_end(s);
    streams.swap(s.streams);
    samples.swap(s.samples);
    s.playbacks.clear();
  }
  streams.clear();
  samples.clear();
}

BASSDEF(BOOL) BASS_Update(void) {
  count_call();
  State& s = state();
  struct Due {
    Sync sync;
    DWORD channel;
  };
  std::vector<Due> due;
  {
    std::lock_guard<std::mutex> g(s.lock);
    if (!s.open) return FALSE;
    for (auto& entry : s.streams) {
      Stream& st = *entry.second;
      if (!st.end_due) continue;
      st.end_due = false;
      for (const Sync& sync : st.syncs) due.push_back({sync, st.handle});
    }
  }
  // Outside the lock: a notification procedure may call the library again (a new stream, for one).
  for (const Due& d : due) d.sync.proc(d.sync.handle, d.channel, 0, d.sync.user);
  return TRUE;
}

BASSDEF(BOOL) BASS_SetEAXParameters(int env, float vol, float decay, float damp) {
  count_call();
  State& s = state();
  std::lock_guard<std::mutex> g(s.lock);
  if (env > 25) return FALSE;
  if (env >= 0) s.eax_env = (DWORD)env;
  if (vol >= 0.0f) s.eax_mix = vol > 1.0f ? 1.0f : vol;
  if (decay >= 0.0f) s.eax_decay = decay;
  if (damp >= 0.0f) s.eax_damp = damp;
  s.reverb.set(s.eax_decay, s.eax_damp);
  return s.open ? TRUE : FALSE;
}

BASSDEF(BOOL) BASS_GetEAXParameters(DWORD* env, float* vol, float* decay, float* damp) {
  State& s = state();
  std::lock_guard<std::mutex> g(s.lock);
  if (env) *env = s.eax_env;
  if (vol) *vol = s.eax_mix;
  if (decay) *decay = s.eax_decay;
  if (damp) *damp = s.eax_damp;
  return TRUE;
}

BASSDEF(DWORD) bass_layer_call_count(void) { return calls.load(); }

}  // extern "C"
