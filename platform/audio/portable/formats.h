// The sample formats of the portable decoders and converter (Decoder::format).
#pragma once
#include <stdint.h>

namespace bass_layer {

enum : uint32_t {
  pcm_u8 = 1,   // unsigned 8-bit
  pcm_s16 = 2,  // signed 16-bit, little-endian
};

}  // namespace bass_layer
