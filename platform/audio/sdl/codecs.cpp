// Decoding Ogg Vorbis (libvorbisfile) and WAV (SDL's loader) into PCM; the format tags are SDL's.
#include <SDL.h>
#include <limits.h>
#include <string.h>
#include <vorbis/vorbisfile.h>

#include "layer.h"

namespace bass_layer {

namespace {

// Lets libvorbisfile read the source in memory through callbacks, with pos_ as the file position.
// The library keeps the `this` given to it in open(), so the object must stay at its address from
// then on.
class OggDecoder : public Decoder {
 public:
  explicit OggDecoder(Source src) : src_(std::move(src)) {}
  ~OggDecoder() override {
    if (opened_) ov_clear(&vf_);
  }

  bool open() {
    // No close callback: the bytes belong to src_ or to the caller, not to the library.
    ov_callbacks cb = {&OggDecoder::cb_read, &OggDecoder::cb_seek, nullptr, &OggDecoder::cb_tell};
    if (ov_open_callbacks(this, &vf_, nullptr, 0, cb) != 0) return false;
    // Set before the checks below, so that a stream they reject is still cleared by the
    // destructor.
    opened_ = true;
    vorbis_info* vi = ov_info(&vf_, -1);
    if (!vi || vi->channels < 1 || vi->channels > 8 || vi->rate < 1000 || vi->rate > 384000) return false;
    format = AUDIO_S16LSB;
    sample_bytes = 2;
    channels = vi->channels;
    rate = (int)vi->rate;
    return true;
  }

  size_t read(uint8_t* out, size_t bytes) override {
    bytes -= bytes % frame_bytes();
    // Gives up after 64 gaps in a row and returns 0, which callers take as the end of the data.
    // Otherwise one ov_read is passed on, often less than was asked for, so callers loop.
    for (int holes = 0; holes < 64 && bytes > 0; holes++) {
      int link = 0;
      long n = ov_read(&vf_, (char*)out, (int)(bytes > INT_MAX ? INT_MAX : bytes), 0, 2, 1, &link);
      if (n == OV_HOLE) continue;  // a gap in the data: decoding goes on after it
      if (n <= 0) return 0;
      // A chained file whose next part changes the format ends here: the converter is built for one.
      vorbis_info* vi = ov_info(&vf_, link);
      if (!vi || vi->channels != channels || vi->rate != rate) return 0;
      return (size_t)n - (size_t)n % frame_bytes();
    }
    return 0;
  }

  bool rewind() override { return ov_pcm_seek(&vf_, 0) == 0; }

  bool seek(uint64_t frame) override {
    ogg_int64_t total = ov_pcm_total(&vf_, -1);
    if (total < 0 || frame > (uint64_t)total) return false;
    return ov_pcm_seek(&vf_, (ogg_int64_t)frame) == 0;
  }

 private:
  static size_t cb_read(void* ptr, size_t size, size_t count, void* self) {
    OggDecoder* d = static_cast<OggDecoder*>(self);
    if (size == 0) return 0;
    // Whole items only: with 10 bytes left and a size of 4, two items are copied. The subtraction
    // cannot wrap, since cb_seek keeps pos_ within the source.
    size_t n = (d->src_.size - d->pos_) / size;
    if (n > count) n = count;
    memcpy(ptr, d->src_.data + d->pos_, n * size);
    d->pos_ += n * size;
    return n;
  }
  static int cb_seek(void* self, ogg_int64_t offset, int whence) {
    OggDecoder* d = static_cast<OggDecoder*>(self);
    int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? (int64_t)d->pos_ : (int64_t)d->src_.size;
    int64_t p = base + offset;
    if (p < 0 || p > (int64_t)d->src_.size) return -1;
    d->pos_ = (size_t)p;
    return 0;
  }
  static long cb_tell(void* self) { return (long)static_cast<OggDecoder*>(self)->pos_; }

  Source src_;
  size_t pos_ = 0;
  OggVorbis_File vf_;
  bool opened_ = false;
};

// SDL decodes the whole file into buf_ during open(), and PcmDecoder then reads from that buffer;
// the source is not needed afterwards.
class WavDecoder : public PcmDecoder {
 public:
  ~WavDecoder() override {
    if (buf_) SDL_FreeWAV(buf_);
  }

  bool open(const Source& src) {
    if (src.size > INT_MAX) return false;
    SDL_AudioSpec spec;
    Uint32 len = 0;
    SDL_RWops* rw = SDL_RWFromConstMem(src.data, (int)src.size);
    // The 1 makes SDL close rw itself, on failure too.
    if (!rw || !SDL_LoadWAV_RW(rw, 1, &spec, &buf_, &len)) return false;
    if (spec.channels < 1 || spec.channels > 8 || spec.freq < 1000 || spec.freq > 384000) return false;
    format = spec.format;
    sample_bytes = SDL_AUDIO_BITSIZE(spec.format) / 8;
    // Unsigned 8-bit samples rest at 0x80, not 0; finish_input pads with this value.
    silence = spec.format == AUDIO_U8 ? 0x80 : 0;
    channels = spec.channels;
    rate = spec.freq;
    // Comes after the format fields, because set_pcm cuts the length to whole frames by
    // frame_bytes().
    set_pcm(buf_, len);
    return true;
  }

 private:
  Uint8* buf_ = nullptr;
};

}  // namespace

std::unique_ptr<Decoder> open_wav_decoder(Source src) {
  auto d = std::make_unique<WavDecoder>();
  if (!d->open(src)) return nullptr;
  return d;
}

std::unique_ptr<Decoder> open_ogg_decoder(Source src) {
  auto d = std::make_unique<OggDecoder>(std::move(src));
  if (!d->open()) return nullptr;
  return d;
}

}  // namespace bass_layer
