// Samples: WAV files decoded and converted once at load time, played as independent playbacks up to the
// sample's limit of simultaneous ones.
#include <string.h>

#include "layer.h"

namespace bass_layer {

// Adds each playback's next frames to the interleaved stereo block MIX. The PCM was converted to
// the device rate at load, so one frame in is one frame out. It takes no lock itself, while
// BASS_SamplePlay and BASS_SampleStop change the same list under s.lock.
void mix_playbacks(State& s, float* mix, int frames) {
  for (Playback& p : s.playbacks) {
    size_t total = p.sample->pcm.size() / 2;
    // Cannot wrap: finished playbacks are erased below in the same pass, so p.frame does not start
    // beyond the end. An empty sample gives 0 here and is erased at once.
    size_t n = total - p.frame;
    if (n > (size_t)frames) n = (size_t)frames;
    const int16_t* pcm = p.sample->pcm.data() + p.frame * 2;
    for (size_t i = 0; i < n * 2; i++) mix[i] += pcm[i] / 32768.0f;
    p.level = peak_level(pcm, n);
    p.frame += n;
  }
  std::vector<Playback>& v = s.playbacks;
  for (size_t i = 0; i < v.size();) {
    // Erasing moves the next playback into slot i, so i advances only when nothing was erased.
    if (v[i].frame >= v[i].sample->pcm.size() / 2) v.erase(v.begin() + (long)i);
    else i++;
  }
}

namespace {

// The whole of DECODER's data at RATE Hz, 16-bit stereo.
bool convert_all(Decoder& decoder, int rate, std::vector<int16_t>& out) {
  std::unique_ptr<Converter> conv = new_converter(decoder, rate);
  if (!conv) return false;
  uint8_t buf[16384];
  const size_t chunk = sizeof buf - sizeof buf % (size_t)decoder.frame_bytes();
  uint64_t decoded = 0;
  while (size_t n = decoder.read(buf, chunk)) {
    if (!conv->put(buf, n)) return false;
    decoded += n;
  }
  uint64_t total = finish_input(*conv, decoder, decoded, rate);
  // finish_input pads the input with silence; sizing OUT to the length it computes cuts that off
  // again. 1000 frames at 22050 Hz for a 44100 Hz device give 2000 frames, so 4000 values.
  out.resize((size_t)total * 2);
  size_t got = conv->get(reinterpret_cast<uint8_t*>(out.data()), out.size() * sizeof(int16_t));
  out.resize(got / 4 * 2);
  return true;
}

}  // namespace

}  // namespace bass_layer

using namespace bass_layer;

extern "C" {

BASSDEF(HSAMPLE) BASS_SampleLoad(BOOL mem, const void* file, DWORD offset, DWORD length, DWORD max, DWORD flags) {
  count_call();
  State& s = state();
  if (max < 1 || max > 65535) return 0;
  const int rate = open_device_rate();
  if (rate == 0) return 0;
  Source src;
  if (!open_source(mem, file, offset, length, src)) return 0;
  if (!is_wav(src)) return 0;
  std::unique_ptr<Decoder> decoder = open_decoder(std::move(src));
  auto sample = std::make_unique<Sample>();
  // Decoding runs before the lock is taken, so a long file does not hold up whoever needs it;
  // s.open is therefore checked once the lock is held.
  if (!decoder || !convert_all(*decoder, rate, sample->pcm)) return 0;
  sample->max = max;
  std::lock_guard<std::mutex> g(s.lock);
  if (!s.open) return 0;
  sample->handle = new_handle(s, kind_sample);
  HSAMPLE h = sample->handle;
  s.samples[h] = std::move(sample);
  return h;
}

BASSDEF(HCHANNEL) BASS_SamplePlay(HSAMPLE handle) {
  count_call();
  State& s = state();
  std::lock_guard<std::mutex> g(s.lock);
  auto it = s.samples.find(handle);
  if (!s.open || it == s.samples.end()) return 0;
  DWORD sounding = 0;
  for (const Playback& p : s.playbacks)
    if (p.sample == it->second.get()) sounding++;
  if (sounding >= it->second->max) return 0;
  Playback p;
  p.handle = new_handle(s, kind_playback);
  // A bare pointer into s.samples: the sample must stay there as long as a playback uses it.
  p.sample = it->second.get();
  s.playbacks.push_back(p);
  return p.handle;
}

BASSDEF(BOOL) BASS_SampleStop(HSAMPLE handle) {
  count_call();
  State& s = state();
  std::lock_guard<std::mutex> g(s.lock);
  if (s.samples.find(handle) == s.samples.end()) return FALSE;
  std::vector<Playback>& v = s.playbacks;
  for (size_t i = 0; i < v.size();) {
    if (v[i].sample->handle == handle) v.erase(v.begin() + (long)i);
    else i++;
  }
  return TRUE;
}

}  // extern "C"
