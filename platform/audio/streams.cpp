// Streams: created from an encoded file or memory block, decoded and converted to the output format as
// the mixer asks for them, with a position, a level and end notifications.
#include <string.h>

#include "bass_layer.h"
#include "layer.h"

namespace bass_layer {

namespace {

// The stream's next output frames, at most FRAMES of them, into s.scratch; the frames given. A stream
// that runs out stops here and has its end notifications delivered by the next BASS_Update.
size_t pull_stream(State& s, Stream& st, size_t frames) {
  const size_t need = frames * 4;
  uint8_t buf[16384];
  const size_t chunk = sizeof buf - sizeof buf % (size_t)st.decoder->frame_bytes();
  while (!st.input_done && st.convert->available() < need) {
    size_t n = st.decoder->read(buf, chunk);
    if (n == 0 || !st.convert->put(buf, n)) {
      st.out_total = finish_input(*st.convert, *st.decoder, st.decoded_bytes, s.rate);
      st.input_done = true;
      break;
    }
    st.decoded_bytes += n;
  }
  size_t want = need;
  if (st.input_done) {
    uint64_t left = st.out_total > st.out_frames ? st.out_total - st.out_frames : 0;
    if (left * 4 < want) want = (size_t)left * 4;
  }
  if (s.scratch.size() < need) s.scratch.resize(need);
  size_t got_frames = want ? st.convert->get(s.scratch.data(), want) / 4 : 0;
  st.out_frames += got_frames;
  drift_frames(s, got_frames);
  if (got_frames < frames && st.input_done) {
    st.playing = false;
    st.level = 0;
    st.end_due = !st.syncs.empty();
  }
  return got_frames;
}

}  // namespace

void mix_stream(State& s, Stream& st, float* mix, int frames) {
  const size_t got_frames = pull_stream(s, st, (size_t)frames);
  const int16_t* pcm = reinterpret_cast<const int16_t*>(s.scratch.data());
  for (size_t i = 0; i < got_frames * 2; i++) mix[i] += pcm[i] / 32768.0f;
  if (st.playing) st.level = peak_level(pcm, got_frames);
}

void skip_stream(State& s, Stream& st, uint64_t frames) {
  // In pieces, so the scratch buffer stays the size of a mixer block or two.
  constexpr uint64_t piece = 4096;
  while (frames > 0 && st.playing) {
    const size_t n = (size_t)(frames < piece ? frames : piece);
    pull_stream(s, st, n);
    frames -= n;
  }
}

uint64_t finish_input(Converter& convert, const Decoder& decoder, uint64_t decoded_bytes, int rate) {
  // A resampler keeps frames back for its filter and a flush need not give them all out.
  const int fb = decoder.frame_bytes();
  std::vector<uint8_t> silence((size_t)(decoder.rate / 10 + 1024) * (size_t)fb, decoder.silence);
  convert.put(silence.data(), silence.size());
  convert.flush();
  uint64_t frames = decoded_bytes / (uint64_t)fb;
  return (frames * (uint64_t)rate + (uint64_t)decoder.rate / 2) / (uint64_t)decoder.rate;
}

namespace {

Stream* find_stream(State& s, DWORD handle) {
  auto it = s.streams.find(handle);
  return it == s.streams.end() ? nullptr : it->second.get();
}

}  // namespace

}  // namespace bass_layer

using namespace bass_layer;

extern "C" {

BASSDEF(HSTREAM) BASS_StreamCreateFile(BOOL mem, const void* file, DWORD offset, DWORD length, DWORD flags) {
  count_call();
  State& s = state();
  const int rate = open_device_rate();
  if (rate == 0) return 0;
  Source src;
  if (!open_source(mem, file, offset, length, src)) return 0;
  auto st = std::make_unique<Stream>();
  st->decoder = open_decoder(std::move(src));
  if (!st->decoder) return 0;
  st->convert = new_converter(*st->decoder, rate);
  if (!st->convert) return 0;
  std::lock_guard<std::mutex> g(s.lock);
  if (!s.open) return 0;
  st->handle = new_handle(s, kind_stream);
  HSTREAM h = st->handle;
  s.streams[h] = std::move(st);
  return h;
}

BASSDEF(BOOL) BASS_StreamPlay(HSTREAM handle, BOOL flush, DWORD flags) {
  count_call();
  State& s = state();
  std::lock_guard<std::mutex> g(s.lock);
  Stream* st = find_stream(s, handle);
  if (!st) return FALSE;
  bool ended = !st->playing && st->input_done;
  if (flush || ended) {
    if (!st->decoder->rewind()) return FALSE;
    st->convert->clear();
    st->input_done = false;
    st->out_frames = 0;
    st->out_total = 0;
    st->decoded_bytes = 0;
  }
  st->playing = true;
  st->end_due = false;
  st->level = 0;
  drift_play(s);
  return TRUE;
}

BASSDEF(void) BASS_StreamFree(HSTREAM handle) {
  count_call();
  State& s = state();
  std::unique_ptr<Stream> gone;
  std::lock_guard<std::mutex> g(s.lock);
  auto it = s.streams.find(handle);
  if (it == s.streams.end()) return;
  gone = std::move(it->second);
  s.streams.erase(it);
}

BASSDEF(DWORD) BASS_ChannelIsActive(DWORD handle) {
  count_call();
  State& s = state();
  std::lock_guard<std::mutex> g(s.lock);
  switch (handle & kind_mask) {
    case kind_stream: {
      Stream* st = find_stream(s, handle);
      return st && st->playing ? BASS_ACTIVE_PLAYING : BASS_ACTIVE_STOPPED;
    }
    case kind_sample:
      for (const Playback& p : s.playbacks)
        if (p.sample->handle == handle) return BASS_ACTIVE_PLAYING;
      return BASS_ACTIVE_STOPPED;
    case kind_playback:
      for (const Playback& p : s.playbacks)
        if (p.handle == handle) return BASS_ACTIVE_PLAYING;
      return BASS_ACTIVE_STOPPED;
  }
  return BASS_ACTIVE_STOPPED;
}

BASSDEF(HSYNC) BASS_ChannelSetSync(DWORD handle, DWORD type, DWORD param, SYNCPROC* proc, DWORD user) {
  count_call();
  State& s = state();
  std::lock_guard<std::mutex> g(s.lock);
  Stream* st = find_stream(s, handle);
  if (!st || type != BASS_SYNC_END || !proc) return 0;
  HSYNC h = new_handle(s, kind_sync);
  st->syncs.push_back({h, proc, user});
  return h;
}

BASSDEF(DWORD) BASS_ChannelGetPosition(DWORD handle) {
  count_call();
  State& s = state();
  std::lock_guard<std::mutex> g(s.lock);
  if (Stream* st = find_stream(s, handle)) {
    if (!st->playing && st->input_done) return (DWORD)st->decoded_bytes;
    // Output frames back to the file's frames: exact at the file's own rate, within a frame otherwise.
    uint64_t frames = st->out_frames * (uint64_t)st->decoder->rate / (uint64_t)s.rate;
    uint64_t bytes = frames * (uint64_t)st->decoder->frame_bytes();
    return (DWORD)(bytes < st->decoded_bytes ? bytes : st->decoded_bytes);
  }
  for (const Playback& p : s.playbacks)
    if (p.handle == handle) return (DWORD)(p.frame * 4);
  return (DWORD)-1;
}

BASSDEF(BOOL) BASS_ChannelSetPosition(DWORD handle, DWORD pos) {
  count_call();
  State& s = state();
  std::lock_guard<std::mutex> g(s.lock);
  Stream* st = find_stream(s, handle);
  if (!st) return FALSE;
  const uint64_t fb = (uint64_t)st->decoder->frame_bytes();
  const uint64_t frame = pos / fb;
  if (!st->decoder->seek(frame)) return FALSE;
  // What the converter holds belongs to the old place; the counters start again at the new one, so
  // the position reads POS (to the frame) until the mixer plays on.
  st->convert->clear();
  st->input_done = false;
  st->end_due = false;
  st->decoded_bytes = frame * fb;
  st->out_frames = (frame * (uint64_t)s.rate + (uint64_t)st->decoder->rate - 1) / (uint64_t)st->decoder->rate;
  st->out_total = 0;
  st->level = 0;
  return TRUE;
}

BASSDEF(DWORD) BASS_ChannelGetLevel(DWORD handle) {
  count_call();
  State& s = state();
  std::lock_guard<std::mutex> g(s.lock);
  if (Stream* st = find_stream(s, handle)) return st->playing ? st->level : 0;
  for (const Playback& p : s.playbacks)
    if (p.handle == handle) return p.level;
  return (DWORD)-1;
}

}  // extern "C"
