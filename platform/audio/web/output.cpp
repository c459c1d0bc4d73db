// The output device in a browser, on Web Audio: the shared mixer's blocks are scheduled back to back as
// buffers of the page's audio context, each at the context time where it belongs. A timer of the page
// keeps half a second queued ahead of the listener; the frame loop hands control to the page every frame,
// so the timer runs between frames.
//
// The output keeps to the page's clock, which is the demo's clock too, rather than to its queue or to
// the audio context's own clock: when what the listener hears falls behind the page clock (the timer
// could not run in time during a long frame, or the audio device's clock runs slow, as a headless
// browser's stand-in device does on a busy machine) the frames in between are skipped; when
// it runs ahead, the next block waits. So the music stays where the demo clock is. What is skipped goes
// through the audio layer's lost-time skip (the streams move on unheard, nothing is mixed).
#include <emscripten/emscripten.h>

#include <algorithm>
#include <vector>

#include "layer.h"

// output.js
extern "C" {
int bass_web_open(void);
double bass_web_time(void);
void bass_web_queue(const int16_t* pcm, int frames, int rate, double when);
void bass_web_stop_all(void);
void bass_web_close(void);
}

namespace bass_layer {

namespace {

bool opened = false;
bool paused = true;
int out_rate = 44100;
double page_anchor = 0;   // the page clock (ms) at output frame 0
double next_when = 0;     // the audio context time where the next queued block starts
uint64_t frames_out = 0;  // output frames mixed (played, queued or dropped) since the anchor
std::vector<int16_t> block;

const int block_frames = 2048;
const double lead_seconds = 0.5;   // queued ahead of the listener
const double start_margin = 0.05;  // between the start of the output and its first frame
const double tolerance = 0.02;     // how far the music may be off the page clock before it is moved

double context_time() { return bass_web_time(); }

// Output frames queued ahead of what the listener hears now.
double queued_frames() { return std::max(0.0, (next_when - context_time()) * out_rate); }

void mix_block(int frames) {
  block.resize(static_cast<size_t>(frames) * 2);
  mix_output(block.data(), frames);
}

// Mixes the next block and queues it at its place on the context's clock.
void queue_block() {
  mix_block(block_frames);
  bass_web_queue(block.data(), block_frames, out_rate, next_when);
  next_when += static_cast<double>(block_frames) / out_rate;
  frames_out += block_frames;
}

void fill() {
  if (!opened || paused) return;
  const double now = context_time();
  // An empty queue starts again a little ahead of the listener.
  if (next_when < now + 0.005) next_when = now + start_margin;
  // Where the music should be by the page clock, and where the listener is.
  const double target = (emscripten_get_now() - page_anchor) / 1000.0 * out_rate;
  const double heard = static_cast<double>(frames_out) - queued_frames();
  if (heard < target - tolerance * out_rate) {
    // Behind: what should have played is skipped unheard.
    const uint64_t lost = static_cast<uint64_t>(target - heard);
    skip_output(lost);
    frames_out += lost;
  } else if (heard > target + tolerance * out_rate) {
    // Ahead: the next block waits.
    next_when += (heard - target) / out_rate;
  }
  while (next_when < context_time() + lead_seconds) queue_block();
}

}  // namespace

bool output_open(int device, int rate) {
  if (device > 1) return false;
  // The page makes the audio context on the start button (browsers start sound only after a gesture);
  // without one a context of our own, which may stay suspended (output.js).
  const int ok = bass_web_open();
  if (!ok) return false;
  opened = true;
  paused = true;
  out_rate = rate;
  return true;
}

bool output_real_time() {
  // This output keeps the music on the page's clock itself (fill skips what could not be queued in
  // time, through skip_output), so the mixer has no lost time of its own to find.
  return false;
}

void output_pause(bool pause) {
  if (!opened) return;
  if (pause) {
    paused = true;
    bass_web_stop_all();
    return;
  }
  // A start while running (the sound unit starts the output again for every music) starts it afresh:
  // what is queued is not played, so that the music that follows begins now, where the clock is. The
  // page's timer queues it (it is mixed only once the music is set up).
  if (!paused) bass_web_stop_all();
  paused = false;
  next_when = 0;
  page_anchor = emscripten_get_now() + start_margin * 1000.0;
  frames_out = 0;
}

void output_close() {
  if (!opened) return;
  output_pause(true);
  bass_web_close();
  opened = false;
}

}  // namespace bass_layer

extern "C" {

// The page's timer: keeps the queue ahead of the listener.
EMSCRIPTEN_KEEPALIVE void bass_web_fill(void) { bass_layer::fill(); }

// How far the mixer is ahead of what the listener hears, in ms (0 when nothing plays).
EMSCRIPTEN_KEEPALIVE double bass_web_ahead_ms(void) {
  using namespace bass_layer;
  if (!opened || paused) return 0;
  return queued_frames() * 1000.0 / out_rate;
}

}  // extern "C"
