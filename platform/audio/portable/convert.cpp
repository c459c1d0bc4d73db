// The portable converter: 8-bit or 16-bit PCM of 1 to 8 channels to 16-bit stereo at the output rate.
// One channel goes to both sides, more than two keep the first two (front left and right). The rate is
// changed by linear interpolation between neighbouring input frames; at equal rates every frame passes
// unchanged.
#include <string.h>

#include "layer.h"
#include "portable/formats.h"

namespace bass_layer {

namespace {

class LinearConverter : public Converter {
 public:
  LinearConverter(uint32_t format, int channels, int in_rate, int out_rate)
      : format_(format), channels_(channels), in_rate_((uint64_t)in_rate), out_rate_((uint64_t)out_rate) {}

  bool put(const uint8_t* data, size_t bytes) override {
    const size_t sb = format_ == pcm_u8 ? 1 : 2, fb = sb * (size_t)channels_;
    for (size_t f = 0; f + fb <= bytes; f += fb) {
      int16_t l = sample(data + f), r = channels_ > 1 ? sample(data + f + sb) : l;
      in_.push_back(l);
      in_.push_back(r);
    }
    produce(false);
    return true;
  }

  void flush() override { produce(true); }

  size_t available() override { return (out_.size() - out_read_) * 2; }

  size_t get(uint8_t* out, size_t bytes) override {
    size_t n = (out_.size() - out_read_) / 2;
    if (n > bytes / 4) n = bytes / 4;
    memcpy(out, out_.data() + out_read_, n * 4);
    out_read_ += n * 2;
    // The frames taken leave the buffer once they are at least half of it, so it stays bounded.
    if (out_read_ * 2 >= out_.size()) {
      out_.erase(out_.begin(), out_.begin() + (long)out_read_);
      out_read_ = 0;
    }
    return n * 4;
  }

  void clear() override {
    in_.clear();
    out_.clear();
    out_read_ = 0;
    phase_ = 0;
  }

 private:
  int16_t sample(const uint8_t* p) const {
    if (format_ == pcm_u8) return (int16_t)((p[0] - 128) * 256);
    return (int16_t)(uint16_t)(p[0] | p[1] << 8);
  }

  // Output frames while both neighbours of the next one are there (at the end: the last frame stands
  // for the missing right neighbour). PHASE_ is the position of the next output frame past the first
  // held input frame, in units of 1/OUT_RATE_ input frames.
  void produce(bool at_end) {
    size_t frames = in_.size() / 2, i = 0;
    while (true) {
      i = (size_t)(phase_ / out_rate_);
      uint64_t frac = phase_ % out_rate_;
      if (i >= frames || (i + 1 >= frames && frac != 0 && !at_end)) break;
      size_t j = i + 1 < frames ? i + 1 : i;
      for (int c = 0; c < 2; c++) {
        int64_t a = in_[2 * i + c], b = in_[2 * j + c];
        out_.push_back((int16_t)(a + (b - a) * (int64_t)frac / (int64_t)out_rate_));
      }
      phase_ += in_rate_;
    }
    // Drop the input frames that no later output frame needs.
    size_t drop = (size_t)(phase_ / out_rate_);
    if (drop > frames) drop = frames;
    in_.erase(in_.begin(), in_.begin() + (long)(drop * 2));
    phase_ -= (uint64_t)drop * out_rate_;
    if (at_end && in_.empty()) phase_ = 0;
  }

  uint32_t format_;
  int channels_;
  uint64_t in_rate_, out_rate_;
  uint64_t phase_ = 0;
  std::vector<int16_t> in_;   // held stereo input frames
  std::vector<int16_t> out_;  // converted stereo frames not yet taken
  size_t out_read_ = 0;
};

}  // namespace

std::unique_ptr<Converter> new_converter(const Decoder& decoder, int rate) {
  if ((decoder.format != pcm_u8 && decoder.format != pcm_s16) || decoder.channels < 1 || decoder.rate <= 0 ||
      rate <= 0)
    return nullptr;
  return std::make_unique<LinearConverter>(decoder.format, decoder.channels, decoder.rate, rate);
}

}  // namespace bass_layer
