// Decoding of DXT1, DXT3 and DXT5 blocks into RGBA, for ES contexts without S3TC: the integer
// arithmetic of the common decoders (Mesa's among them), so both paths give the same texels.
#include "dxt.h"

#include <string.h>

namespace glp {

namespace {

// Unpacks S3TC images block by block into RGBA. dxt_decode walks the 4x4 blocks, has colour_block
// and, for DXT3 and DXT5, an alpha function fill 16 texels, and copies those inside the image.
// Colours are widened from 5 or 6 bits by repeating their top bits below, so that 31 and 63 both
// become 255 and 0 stays 0. All arithmetic is in integers and rounds down.
void unpack565(uint16_t c, int rgb[3]) {
  const int r = (c >> 11) & 31, g = (c >> 5) & 63, b = c & 31;
  rgb[0] = (r << 3) | (r >> 2);
  rgb[1] = (g << 2) | (g >> 4);
  rgb[2] = (b << 3) | (b >> 2);
}

// The 16 RGBA texels of a colour block; FOUR_COLOURS forces the four-colour mode (DXT3, DXT5).
void colour_block(const uint8_t* b, bool four_colours, bool rgba, uint8_t out[16][4]) {
  const uint16_t c0 = static_cast<uint16_t>(b[0] | (b[1] << 8)), c1 = static_cast<uint16_t>(b[2] | (b[3] << 8));
  int p[4][4];
  unpack565(c0, p[0]);
  unpack565(c1, p[1]);
  p[0][3] = p[1][3] = p[2][3] = p[3][3] = 255;
  // The raw 16-bit values are compared, not the unpacked colours: their order is how a DXT1 block
  // chooses its mode.
  if (c0 > c1 || four_colours) {
    for (int k = 0; k < 3; k++) {
      // With end values 255 and 0 the two between are 170 and 85.
      p[2][k] = (2 * p[0][k] + p[1][k]) / 3;
      p[3][k] = (p[0][k] + 2 * p[1][k]) / 3;
    }
  } else {
    for (int k = 0; k < 3; k++) {
      p[2][k] = (p[0][k] + p[1][k]) / 2;
      p[3][k] = 0;
    }
    // Without this the fourth entry keeps the alpha 255 set above: opaque black.
    if (rgba) p[3][3] = 0;
  }
  const uint32_t bits = static_cast<uint32_t>(b[4]) | (static_cast<uint32_t>(b[5]) << 8) |
                        (static_cast<uint32_t>(b[6]) << 16) | (static_cast<uint32_t>(b[7]) << 24);
  // Two bits per texel from the lowest up; texel 5 has bits 10 and 11.
  for (int i = 0; i < 16; i++) {
    const int code = (bits >> (2 * i)) & 3;
    for (int k = 0; k < 4; k++) out[i][k] = static_cast<uint8_t>(p[code][k]);
  }
}

void alpha_block_dxt5(const uint8_t* b, uint8_t out[16][4]) {
  const int a0 = b[0], a1 = b[1];
  int a[8];
  a[0] = a0;
  a[1] = a1;
  if (a0 > a1) {
    // The weights add up to 7: from 255 and 0, a[2] is 1530 / 7 = 218 and a[7] is 36. In the other
    // mode they add up to 5, and codes 6 and 7 are fixed at 0 and 255.
    for (int k = 2; k < 8; k++) a[k] = (a0 * (8 - k) + a1 * (k - 1)) / 7;
  } else {
    for (int k = 2; k < 6; k++) a[k] = (a0 * (6 - k) + a1 * (k - 1)) / 5;
    a[6] = 0;
    a[7] = 255;
  }
  // Sixteen 3-bit codes make 48 bits, too many for 32, and a code may cross a byte border.
  uint64_t bits = 0;
  for (int k = 0; k < 6; k++) bits |= static_cast<uint64_t>(b[2 + k]) << (8 * k);
  for (int i = 0; i < 16; i++) out[i][3] = static_cast<uint8_t>(a[(bits >> (3 * i)) & 7]);
}

void alpha_block_dxt3(const uint8_t* b, uint8_t out[16][4]) {
  for (int i = 0; i < 16; i++) {
    const int nibble = (b[i / 2] >> (4 * (i & 1))) & 15;
    // Times 17 repeats the four bits: 15 gives 255, 8 gives 136.
    out[i][3] = static_cast<uint8_t>(nibble * 17);
  }
}

}  // namespace

size_t dxt_image_size(GLenum format, int width, int height) {
  // Partial blocks count whole: 5 x 5 takes 2 x 2 blocks, 32 bytes in DXT1 and 64 otherwise.
  const size_t blocks = static_cast<size_t>((width + 3) / 4) * static_cast<size_t>((height + 3) / 4);
  const bool eight = format == GL_COMPRESSED_RGB_S3TC_DXT1_EXT || format == GL_COMPRESSED_RGBA_S3TC_DXT1_EXT;
  return blocks * (eight ? 8 : 16);
}

bool dxt_format(GLenum format) {
  return format == GL_COMPRESSED_RGB_S3TC_DXT1_EXT || format == GL_COMPRESSED_RGBA_S3TC_DXT1_EXT ||
         format == GL_COMPRESSED_RGBA_S3TC_DXT3_EXT || format == GL_COMPRESSED_RGBA_S3TC_DXT5_EXT;
}

void dxt_decode(GLenum format, int width, int height, const uint8_t* data, uint8_t* rgba) {
  const int bw = (width + 3) / 4, bh = (height + 3) / 4;
  const bool dxt1 = format == GL_COMPRESSED_RGB_S3TC_DXT1_EXT || format == GL_COMPRESSED_RGBA_S3TC_DXT1_EXT;
  const size_t block_bytes = dxt1 ? 8 : 16;
  uint8_t texels[16][4];
  for (int by = 0; by < bh; by++)
    for (int bx = 0; bx < bw; bx++) {
      const uint8_t* b = data + (static_cast<size_t>(by) * bw + bx) * block_bytes;
      if (dxt1) {
        colour_block(b, false, format == GL_COMPRESSED_RGBA_S3TC_DXT1_EXT, texels);
      } else {
        // The alpha comes first in the block, the colours 8 bytes on. Colours must be decoded
        // first, as colour_block also writes alpha 255.
        colour_block(b + 8, true, true, texels);
        if (format == GL_COMPRESSED_RGBA_S3TC_DXT3_EXT) alpha_block_dxt3(b, texels);
        else alpha_block_dxt5(b, texels);
      }
      for (int y = 0; y < 4; y++)
        for (int x = 0; x < 4; x++) {
          const int px = bx * 4 + x, py = by * 4 + y;
          // Drops texels beyond the edge: at width 5 the second block gives only column 4.
          // Written, the others would land in the next row or past the end.
          if (px >= width || py >= height) continue;
          memcpy(rgba + (static_cast<size_t>(py) * width + px) * 4, texels[y * 4 + x], 4);
        }
    }
}

}  // namespace glp
