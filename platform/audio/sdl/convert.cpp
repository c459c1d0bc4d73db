// The converter on SDL's audio streams (format, channel layout and rate in one).
#include <SDL.h>

#include "layer.h"

namespace bass_layer {

namespace {

// Owns the SDL stream and frees it. Input is in the decoder's format, output in 16-bit stereo, so
// callers count 4 bytes to an output frame.
class SdlConverter : public Converter {
 public:
  explicit SdlConverter(SDL_AudioStream* s) : s_(s) {}
  ~SdlConverter() override { SDL_FreeAudioStream(s_); }
  bool put(const uint8_t* data, size_t bytes) override {
    // SDL takes the length as an int; a larger block is refused whole, not split.
    return bytes <= (size_t)INT32_MAX && SDL_AudioStreamPut(s_, data, (int)bytes) == 0;
  }
  void flush() override { SDL_AudioStreamFlush(s_); }
  size_t available() override {
    int n = SDL_AudioStreamAvailable(s_);
    return n > 0 ? (size_t)n : 0;
  }
  size_t get(uint8_t* out, size_t bytes) override {
    if (bytes > (size_t)INT32_MAX) bytes = (size_t)INT32_MAX;
    int n = SDL_AudioStreamGet(s_, out, (int)bytes);
    // SDL reports an error as a negative count; callers see it as no data.
    return n > 0 ? (size_t)n : 0;
  }
  void clear() override { SDL_AudioStreamClear(s_); }

 private:
  SDL_AudioStream* s_;
};

}  // namespace

// Returns null when SDL cannot build a stream for the decoder's format, and callers then give up
// on the sound.
std::unique_ptr<Converter> new_converter(const Decoder& decoder, int rate) {
  SDL_AudioStream* s = SDL_NewAudioStream((SDL_AudioFormat)decoder.format, (Uint8)decoder.channels, decoder.rate,
                                          AUDIO_S16SYS, 2, rate);
  if (!s) return nullptr;
  return std::make_unique<SdlConverter>(s);
}

}  // namespace bass_layer
