// Decoding of S3TC blocks (DXT1, DXT3, DXT5) into pixels, with the integer arithmetic of the common
// decoders (Mesa's among them), so that a decoded texture and one the GL decodes give the same texels.
#pragma once
#include <stddef.h>
#include <stdint.h>

// The block formats. DXT1 blocks whose first colour is not above the second have three colours and
// black: transparent black in dxt1_alpha, opaque in dxt1. DXT3 and DXT5 carry their own alpha.
enum class DxtFormat { dxt1, dxt1_alpha, dxt3, dxt5 };

// Bytes of one 4x4 block: 8 for DXT1, 16 for DXT3 and DXT5.
size_t dxt_block_bytes(DxtFormat format);

// Bytes of a WIDTH x HEIGHT image: whole blocks, the last row and column of blocks partly outside.
size_t dxt_image_size(DxtFormat format, int width, int height);

// The 16 texels of the block at BLOCK, row by row, as RGBA.
void dxt_decode_block(DxtFormat format, const uint8_t* block, uint8_t rgba[16][4]);

// Decodes the WIDTH x HEIGHT image of blocks at DATA (dxt_image_size bytes) into tight rows of
// COMPONENTS bytes per pixel (3: RGB, 4: RGBA) at PIXELS, in the blocks' row order.
void dxt_decode_image(DxtFormat format, int width, int height, const uint8_t* data, uint8_t* pixels,
                      int components);
