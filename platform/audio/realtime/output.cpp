// An output device without sound hardware, for the tests of the layer's timing: a thread of ours takes
// blocks from the mixer as a device playing at the mixing rate would, on the steady clock. Like a device
// that underran, it does not make up for a block it got late: it plays on from the moment the block
// came. bass_layer_delay_mixer makes its next block come late, as a mixing thread does on a loaded
// machine.
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "layer.h"

namespace bass_layer {

namespace {

using clock_type = std::chrono::steady_clock;

constexpr int block_frames = 1024;

struct Output {
  std::thread thread;
  std::mutex lock;  // guards the flags below; never held while mixing
  std::condition_variable wake;
  bool stop = false;
  bool paused = true;
  int rate = 44100;
  std::vector<int16_t> pcm;
};

Output* out = nullptr;
std::atomic<unsigned> delay_ms{0};

// The device holds two blocks: the one it plays and the one queued behind it. It asks for the next block
// as soon as a block starts playing; when the answer comes after everything queued has been played, the
// device ran dry and the new block plays from the moment it came.
void play(Output* o) {
  const auto block = std::chrono::duration_cast<clock_type::duration>(
      std::chrono::duration<double>((double)block_frames / o->rate));
  std::unique_lock<std::mutex> g(o->lock);
  clock_type::time_point queued_end = clock_type::now();  // when the queued blocks have been played
  while (!o->stop) {
    if (o->paused) {
      o->wake.wait(g, [o] { return o->stop || !o->paused; });
      queued_end = clock_type::now();
      continue;
    }
    g.unlock();
    if (unsigned ms = delay_ms.exchange(0)) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    mix_output(o->pcm.data(), block_frames);
    const auto now = clock_type::now();
    if (queued_end < now) queued_end = now;
    queued_end += block;
    g.lock();
    o->wake.wait_until(g, queued_end - block, [o] { return o->stop || o->paused; });
  }
}

}  // namespace

bool output_open(int device, int rate) {
  if (device > 0) return false;  // only the default output
  auto* o = new Output;
  o->rate = rate;
  o->pcm.assign((size_t)block_frames * 2, 0);
  o->thread = std::thread(play, o);
  out = o;
  return true;
}

bool output_real_time() { return true; }

void output_pause(bool pause) {
  if (!out) return;
  std::lock_guard<std::mutex> g(out->lock);
  out->paused = pause;
  out->wake.notify_all();
}

void output_close() {
  if (!out) return;
  {
    std::lock_guard<std::mutex> g(out->lock);
    out->stop = true;
    out->wake.notify_all();
  }
  out->thread.join();
  delete out;
  out = nullptr;
}

}  // namespace bass_layer

// Delays the output's next request for a block by MS milliseconds (a starved mixing thread).
extern "C" BASSDEF(void) bass_layer_delay_mixer(DWORD ms) { bass_layer::delay_ms = (unsigned)ms; }
