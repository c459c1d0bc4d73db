// DXT (S3TC) block decoding, for textures on an ES context without the compressed formats.
#pragma once
#include <stddef.h>
#include <stdint.h>

#include "gl_enums.h"
#include "gl_types.h"

namespace glp {

// True for the four S3TC formats.
bool dxt_format(GLenum format);
// The size in bytes of a WIDTH x HEIGHT image in FORMAT.
size_t dxt_image_size(GLenum format, int width, int height);
// Decodes the image DATA into WIDTH x HEIGHT RGBA texels (4 bytes each) at RGBA.
void dxt_decode(GLenum format, int width, int height, const uint8_t* data, uint8_t* rgba);

}  // namespace glp
