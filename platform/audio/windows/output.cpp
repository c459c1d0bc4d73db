// The output device on Windows' waveOut interface: a thread of ours keeps a ring of blocks queued on
// the device, filling each one with the shared mixer when the device hands it back.
#include <windows.h>
#include <mmsystem.h>

#include <atomic>
#include <thread>
#include <vector>

#include "layer.h"

namespace bass_layer {

namespace {

constexpr int block_count = 4;
constexpr int block_frames = 1024;

struct Output {
  HWAVEOUT wave = nullptr;
  HANDLE done = nullptr;  // signalled by the device whenever it hands a block back
  WAVEHDR headers[block_count];
  std::vector<int16_t> pcm[block_count];
  std::thread thread;
  std::atomic<bool> stop{false};
};

Output* out = nullptr;

// Mixes into every block the device has handed back and queues it again, until told to stop.
void feed(Output* o) {
  while (!o->stop.load()) {
    WaitForSingleObject(o->done, INFINITE);
    if (o->stop.load()) break;
    for (int i = 0; i < block_count; i++) {
      WAVEHDR& h = o->headers[i];
      if (!(h.dwFlags & WHDR_DONE)) continue;
      mix_output(o->pcm[i].data(), block_frames);
      h.dwFlags &= ~(DWORD)WHDR_DONE;
      waveOutWrite(o->wave, &h, sizeof h);
    }
  }
}

}  // namespace

bool output_open(int device, int rate) {
  UINT id = WAVE_MAPPER;  // the system's default output
  if (device > 0) {
    if ((UINT)device > waveOutGetNumDevs()) return false;
    id = (UINT)device - 1;
  }
  WAVEFORMATEX fmt = {};
  fmt.wFormatTag = WAVE_FORMAT_PCM;
  fmt.nChannels = 2;
  fmt.nSamplesPerSec = (DWORD)rate;
  fmt.wBitsPerSample = 16;
  fmt.nBlockAlign = 4;
  fmt.nAvgBytesPerSec = (DWORD)rate * 4;
  auto* o = new Output;
  o->done = CreateEventA(nullptr, FALSE, FALSE, nullptr);
  if (!o->done || waveOutOpen(&o->wave, id, &fmt, (DWORD_PTR)o->done, 0, CALLBACK_EVENT) != MMSYSERR_NOERROR) {
    if (o->done) CloseHandle(o->done);
    delete o;
    return false;
  }
  // Paused until BASS_Start; the blocks start out as silence, queued.
  waveOutPause(o->wave);
  for (int i = 0; i < block_count; i++) {
    o->pcm[i].assign((size_t)block_frames * 2, 0);
    WAVEHDR& h = o->headers[i];
    h = WAVEHDR{};
    h.lpData = reinterpret_cast<LPSTR>(o->pcm[i].data());
    h.dwBufferLength = block_frames * 4;
    waveOutPrepareHeader(o->wave, &h, sizeof h);
    waveOutWrite(o->wave, &h, sizeof h);
  }
  o->thread = std::thread(feed, o);
  out = o;
  return true;
}

bool output_real_time() { return true; }

void output_pause(bool pause) {
  if (!out) return;
  if (pause) waveOutPause(out->wave);
  else waveOutRestart(out->wave);
}

void output_close() {
  Output* o = out;
  if (!o) return;
  out = nullptr;
  o->stop = true;
  SetEvent(o->done);
  o->thread.join();  // the mixer is not called after this
  waveOutReset(o->wave);  // hands every queued block back
  for (WAVEHDR& h : o->headers) waveOutUnprepareHeader(o->wave, &h, sizeof h);
  waveOutClose(o->wave);
  CloseHandle(o->done);
  delete o;
}

}  // namespace bass_layer
