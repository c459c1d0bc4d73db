// The output device in a browser, on Web Audio: the shared mixer's blocks are scheduled back to back as
// buffers of the page's audio context, each at the context time where it belongs. A timer of the page
// keeps half a second queued ahead of the listener; the frame loop hands control to the page every frame,
// so the timer runs between frames.
//
// The output keeps to the clock rather than to its queue: when the page could not run the timer in time
// (a long frame, a page in the background) the frames that should have played meanwhile are mixed and
// dropped, so the music stays where the demo clock is, as a sound card's output would.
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
double anchor = 0;        // the context time of output frame 0
uint64_t frames_out = 0;  // output frames mixed since the anchor
std::vector<int16_t> block;

const int block_frames = 2048;
const double lead_seconds = 0.5;   // queued ahead of the listener
const double start_margin = 0.05;  // between the start of the output and its first frame

double context_time() { return bass_web_time(); }

// Frame the listener hears now.
double playhead() { return (context_time() - anchor) * out_rate; }

void mix_block(int frames) {
  block.resize(static_cast<size_t>(frames) * 2);
  mix_output(block.data(), frames);
}

// Mixes the next block and queues it at its place on the context's clock.
void queue_block() {
  mix_block(block_frames);
  bass_web_queue(block.data(), block_frames, out_rate, anchor + static_cast<double>(frames_out) / out_rate);
  frames_out += block_frames;
}

void fill() {
  if (!opened || paused) return;
  const double head = playhead();
  // Behind the clock: what should have played is dropped.
  const double first = head + start_margin * out_rate;
  while (static_cast<double>(frames_out) < first) {
    const int n = static_cast<int>(std::min<double>(block_frames, first - static_cast<double>(frames_out) + 1));
    mix_block(n);
    frames_out += n;
  }
  while (static_cast<double>(frames_out) < head + lead_seconds * out_rate) queue_block();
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

void output_pause(bool pause) {
  if (!opened) return;
  if (pause) {
    paused = true;
    bass_web_stop_all();
    return;
  }
  if (paused) {
    paused = false;
    anchor = context_time() + start_margin;
    frames_out = 0;
  }
  // A start while running (the sound unit starts the output again for every music) catches up with the
  // clock at once, so the music that follows begins now.
  fill();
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
  const double ahead = static_cast<double>(frames_out) - playhead();
  return ahead > 0 ? ahead * 1000.0 / out_rate : 0;
}

}  // extern "C"
