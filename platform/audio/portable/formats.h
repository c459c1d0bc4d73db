// The sample formats of the portable decoders and converter (Decoder::format).
#pragma once
#include <stdint.h>

namespace bass_layer {

enum : uint32_t {
  PCM_U8 = 1,   // unsigned 8-bit
  PCM_S16 = 2,  // signed 16-bit, little-endian
};

}  // namespace bass_layer
