// Decoders without outside libraries beyond stb_vorbis: Ogg Vorbis through stb_vorbis, WAV (8-bit and
// 16-bit PCM) read by our own RIFF reader. Both hand out pcm_s16 or pcm_u8 frames.
#include <limits.h>
#include <string.h>

#include "layer.h"
#include "portable/formats.h"

#define STB_VORBIS_HEADER_ONLY
#define STB_VORBIS_NO_STDIO
#define STB_VORBIS_NO_PUSHDATA_API
#include <stb_vorbis.h>

namespace bass_layer {

namespace {

class OggDecoder : public Decoder {
 public:
  explicit OggDecoder(Source src) : src_(std::move(src)) {}
  ~OggDecoder() override {
    if (v_) stb_vorbis_close(v_);
  }

  bool open() {
    if (src_.size > (size_t)INT_MAX) return false;
    int err = 0;
    v_ = stb_vorbis_open_memory(src_.data, (int)src_.size, &err, nullptr);
    if (!v_) return false;
    stb_vorbis_info vi = stb_vorbis_get_info(v_);
    if (vi.channels < 1 || vi.channels > 8 || vi.sample_rate < 1000 || vi.sample_rate > 384000) return false;
    format = pcm_s16;
    sample_bytes = 2;
    channels = vi.channels;
    rate = (int)vi.sample_rate;
    return true;
  }

  size_t read(uint8_t* out, size_t bytes) override {
    if (at_end_) return 0;
    size_t shorts = bytes / 2 - bytes / 2 % (size_t)channels;
    if (shorts > (size_t)INT_MAX) shorts = (size_t)INT_MAX - (size_t)INT_MAX % (size_t)channels;
    if (shorts == 0) return 0;
    int frames = stb_vorbis_get_samples_short_interleaved(v_, channels, reinterpret_cast<short*>(out), (int)shorts);
    return frames > 0 ? (size_t)frames * (size_t)frame_bytes() : 0;
  }

  bool rewind() override {
    if (!stb_vorbis_seek_start(v_)) return false;
    at_end_ = false;
    return true;
  }

  bool seek(uint64_t frame) override {
    unsigned int total = stb_vorbis_stream_length_in_samples(v_);
    if (total == 0 || frame > total) return false;
    if (frame == total) {  // the end itself: nothing more to read
      at_end_ = true;
      return true;
    }
    if (!stb_vorbis_seek(v_, (unsigned int)frame)) return false;
    at_end_ = false;
    return true;
  }

 private:
  Source src_;
  stb_vorbis* v_ = nullptr;
  bool at_end_ = false;
};

uint32_t le32(const uint8_t* p) { return (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24; }
uint16_t le16(const uint8_t* p) { return (uint16_t)(p[0] | p[1] << 8); }

// A RIFF WAVE file of integer PCM, 8 or 16 bits, 1 to 8 channels. Every chunk size is checked against
// the data that is there; a data chunk longer than the file is cut to what the file holds.
class WavDecoder : public PcmDecoder {
 public:
  explicit WavDecoder(Source src) : src_(std::move(src)) {}

  bool open() {
    bool have_fmt = false;
    size_t pos = 12;
    while (src_.size - pos >= 8) {
      const uint8_t* h = src_.data + pos;
      uint32_t size = le32(h + 4);
      size_t body = pos + 8, avail = src_.size - body;
      if (memcmp(h, "fmt ", 4) == 0) {
        if (size < 16 || avail < 16) return false;
        uint16_t tag = le16(h + 8), ch = le16(h + 10), bits = le16(h + 22);
        uint32_t hz = le32(h + 12);
        if (tag == 0xFFFE && size >= 40 && avail >= 40) tag = le16(h + 32);  // extensible: its sub-format
        if (tag != 1 || (bits != 8 && bits != 16) || ch < 1 || ch > 8 || hz < 1000 || hz > 384000) return false;
        format = bits == 8 ? pcm_u8 : pcm_s16;
        sample_bytes = bits / 8;
        silence = bits == 8 ? 0x80 : 0;
        channels = ch;
        rate = (int)hz;
        have_fmt = true;
      } else if (memcmp(h, "data", 4) == 0) {
        if (!have_fmt) return false;
        set_pcm(src_.data + body, size < avail ? size : avail);
        return pcm_bytes() > 0;
      }
      if (size > avail) return false;
      pos = body + size + (size & 1);  // chunks are padded to even sizes
      if (pos > src_.size) return false;
    }
    return false;
  }

 private:
  Source src_;
};

}  // namespace

std::unique_ptr<Decoder> open_ogg_decoder(Source src) {
  auto d = std::make_unique<OggDecoder>(std::move(src));
  if (!d->open()) return nullptr;
  return d;
}

std::unique_ptr<Decoder> open_wav_decoder(Source src) {
  if (src.size < 12) return nullptr;
  auto d = std::make_unique<WavDecoder>(std::move(src));
  if (!d->open()) return nullptr;
  return d;
}

}  // namespace bass_layer
