// S3TC decoding: a colour part of 8 bytes (two RGB 5:6:5 end points and 2-bit indices into them and
// two colours between), before it in DXT3 explicit 4-bit alphas, in DXT5 two alpha end points and
// 3-bit indices into them and the values between.
#include "dxt.h"

#include <string.h>

namespace {

void unpack565(uint16_t c, int rgb[3]) {
  const int r = (c >> 11) & 31, g = (c >> 5) & 63, b = c & 31;
  rgb[0] = (r << 3) | (r >> 2);
  rgb[1] = (g << 2) | (g >> 4);
  rgb[2] = (b << 3) | (b >> 2);
}

// The colour part B. FOUR_COLOURS forces the four-colour mode (DXT3, DXT5); TRANSPARENT_BLACK gives the
// three-colour mode's black alpha 0.
void colour_block(const uint8_t* b, bool four_colours, bool transparent_black, uint8_t out[16][4]) {
  const uint16_t c0 = static_cast<uint16_t>(b[0] | (b[1] << 8)), c1 = static_cast<uint16_t>(b[2] | (b[3] << 8));
  int p[4][4];
  unpack565(c0, p[0]);
  unpack565(c1, p[1]);
  p[0][3] = p[1][3] = p[2][3] = p[3][3] = 255;
  if (c0 > c1 || four_colours) {
    for (int k = 0; k < 3; k++) {
      p[2][k] = (2 * p[0][k] + p[1][k]) / 3;
      p[3][k] = (p[0][k] + 2 * p[1][k]) / 3;
    }
  } else {
    for (int k = 0; k < 3; k++) {
      p[2][k] = (p[0][k] + p[1][k]) / 2;
      p[3][k] = 0;
    }
    if (transparent_black) p[3][3] = 0;
  }
  const uint32_t bits = static_cast<uint32_t>(b[4]) | (static_cast<uint32_t>(b[5]) << 8) |
                        (static_cast<uint32_t>(b[6]) << 16) | (static_cast<uint32_t>(b[7]) << 24);
  for (int i = 0; i < 16; i++) {
    const int code = (bits >> (2 * i)) & 3;
    for (int k = 0; k < 4; k++) out[i][k] = static_cast<uint8_t>(p[code][k]);
  }
}

// DXT5's alpha: eight values between the end points, or six and 0 and 255 when the first end point is
// not above the second.
void alpha_block_dxt5(const uint8_t* b, uint8_t out[16][4]) {
  const int a0 = b[0], a1 = b[1];
  int a[8];
  a[0] = a0;
  a[1] = a1;
  if (a0 > a1) {
    for (int k = 2; k < 8; k++) a[k] = (a0 * (8 - k) + a1 * (k - 1)) / 7;
  } else {
    for (int k = 2; k < 6; k++) a[k] = (a0 * (6 - k) + a1 * (k - 1)) / 5;
    a[6] = 0;
    a[7] = 255;
  }
  uint64_t bits = 0;
  for (int k = 0; k < 6; k++) bits |= static_cast<uint64_t>(b[2 + k]) << (8 * k);
  for (int i = 0; i < 16; i++) out[i][3] = static_cast<uint8_t>(a[(bits >> (3 * i)) & 7]);
}

void alpha_block_dxt3(const uint8_t* b, uint8_t out[16][4]) {
  for (int i = 0; i < 16; i++) {
    const int nibble = (b[i / 2] >> (4 * (i & 1))) & 15;
    out[i][3] = static_cast<uint8_t>(nibble * 17);
  }
}

bool is_dxt1(DxtFormat format) { return format == DxtFormat::dxt1 || format == DxtFormat::dxt1_alpha; }

}  // namespace

size_t dxt_block_bytes(DxtFormat format) { return is_dxt1(format) ? 8 : 16; }

size_t dxt_image_size(DxtFormat format, int width, int height) {
  if (width < 0 || height < 0) return 0;
  const size_t blocks = static_cast<size_t>((width + 3) / 4) * static_cast<size_t>((height + 3) / 4);
  return blocks * dxt_block_bytes(format);
}

void dxt_decode_block(DxtFormat format, const uint8_t* block, uint8_t rgba[16][4]) {
  if (is_dxt1(format)) return colour_block(block, false, format == DxtFormat::dxt1_alpha, rgba);
  colour_block(block + 8, true, true, rgba);
  if (format == DxtFormat::dxt3) alpha_block_dxt3(block, rgba);
  else alpha_block_dxt5(block, rgba);
}

void dxt_decode_image(DxtFormat format, int width, int height, const uint8_t* data, uint8_t* pixels,
                      int components) {
  if (width <= 0 || height <= 0) return;
  const int bw = (width + 3) / 4, bh = (height + 3) / 4;
  const size_t block_bytes = dxt_block_bytes(format);
  const size_t row_bytes = static_cast<size_t>(width) * components;
  uint8_t texels[16][4];
  for (int by = 0; by < bh; by++)
    for (int bx = 0; bx < bw; bx++) {
      dxt_decode_block(format, data + (static_cast<size_t>(by) * bw + bx) * block_bytes, texels);
      for (int y = 0; y < 4 && by * 4 + y < height; y++)
        for (int x = 0; x < 4 && bx * 4 + x < width; x++)
          memcpy(pixels + static_cast<size_t>(by * 4 + y) * row_bytes + static_cast<size_t>(bx * 4 + x) * components,
                 texels[y * 4 + x], static_cast<size_t>(components));
    }
}
