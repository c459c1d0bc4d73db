// DDS files with DXT1, DXT3 or DXT5 blocks and their stored mip levels. Blocks are handed out exactly as
// stored when the GL takes the format, and decoded to pixels otherwise; both keep the file's order, top
// row first.
#include <stdlib.h>
#include <string.h>

#include "texloader.h"

namespace texloader {

namespace {

constexpr uint32_t fourcc_of(char a, char b, char c, char d) {
  return uint32_t(uint8_t(a)) | uint32_t(uint8_t(b)) << 8 | uint32_t(uint8_t(c)) << 16 |
         uint32_t(uint8_t(d)) << 24;
}
constexpr uint32_t FOURCC_DXT1 = fourcc_of('D', 'X', 'T', '1');
constexpr uint32_t FOURCC_DXT3 = fourcc_of('D', 'X', 'T', '3');
constexpr uint32_t FOURCC_DXT5 = fourcc_of('D', 'X', 'T', '5');

// The file: "DDS ", a 124-byte header, then the levels of the first surface, largest first.
constexpr size_t header_end = 128;
constexpr uint32_t DDSD_MIPMAPCOUNT = 0x20000;
constexpr uint32_t DDPF_ALPHAPIXELS = 0x1;
constexpr uint32_t DDPF_FOURCC = 0x4;

uint32_t rd32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

void expand565(uint16_t c, uint8_t* out) {
  uint32_t r = (c >> 11) & 31, g = (c >> 5) & 63, b = c & 31;
  out[0] = uint8_t(r << 3 | r >> 2);
  out[1] = uint8_t(g << 2 | g >> 4);
  out[2] = uint8_t(b << 3 | b >> 2);
  out[3] = 255;
}

// The colour part of a block (8 bytes). DXT1 blocks whose first colour is not above the second use
// three colours and transparent black; DXT3 and DXT5 colour parts always use four colours.
void decode_colors(const uint8_t* c, bool dxt1, uint8_t rgba[64]) {
  uint16_t c0 = uint16_t(c[0] | c[1] << 8), c1 = uint16_t(c[2] | c[3] << 8);
  uint8_t pal[4][4];
  expand565(c0, pal[0]);
  expand565(c1, pal[1]);
  for (int k = 0; k < 3; ++k) {
    if (!dxt1 || c0 > c1) {
      pal[2][k] = uint8_t((2 * pal[0][k] + pal[1][k]) / 3);
      pal[3][k] = uint8_t((pal[0][k] + 2 * pal[1][k]) / 3);
    } else {
      pal[2][k] = uint8_t((pal[0][k] + pal[1][k]) / 2);
      pal[3][k] = 0;
    }
  }
  pal[2][3] = 255;
  pal[3][3] = (!dxt1 || c0 > c1) ? 255 : 0;
  for (int i = 0; i < 16; ++i) {
    int idx = (c[4 + i / 4] >> (2 * (i % 4))) & 3;
    memcpy(rgba + 4 * i, pal[idx], 4);
  }
}

uint64_t rd48(const uint8_t* p) {
  uint64_t v = 0;
  for (int i = 5; i >= 0; --i) v = v << 8 | p[i];
  return v;
}

int block_bytes(uint32_t fourcc) {
  if (fourcc == FOURCC_DXT1) return 8;
  if (fourcc == FOURCC_DXT3 || fourcc == FOURCC_DXT5) return 16;
  return 0;
}

int32_t max1(int32_t v) { return v < 1 ? 1 : v; }

// Block layout of one level.
struct Level {
  int32_t width, height;     // pixels
  int32_t bw, bh;            // blocks
  size_t bytes;              // block data in the file
};

Level level_of(int32_t width, int32_t height, int l, int bsize) {
  Level lv;
  lv.width = max1(width >> l);
  lv.height = max1(height >> l);
  lv.bw = (lv.width + 3) / 4;
  lv.bh = (lv.height + 3) / 4;
  lv.bytes = size_t(lv.bw) * size_t(lv.bh) * size_t(bsize);
  return lv;
}

// One level decoded to pixels of COMP (3 or 4) components, top row first.
void decode_level(uint32_t fourcc, const uint8_t* src, const Level& lv, int bsize, int comp, uint8_t* dst) {
  uint8_t px[64];
  size_t stride = size_t(lv.width) * comp;
  for (int32_t by = 0; by < lv.bh; ++by) {
    for (int32_t bx = 0; bx < lv.bw; ++bx) {
      decode_block(fourcc, src + (size_t(by) * lv.bw + bx) * bsize, px);
      for (int y = 0; y < 4; ++y) {
        int32_t iy = by * 4 + y;
        if (iy >= lv.height) break;
        for (int x = 0; x < 4; ++x) {
          int32_t ix = bx * 4 + x;
          if (ix >= lv.width) break;
          memcpy(dst + size_t(iy) * stride + size_t(ix) * comp, px + (y * 4 + x) * 4, comp);
        }
      }
    }
  }
}

}  // namespace

void decode_block(uint32_t fourcc, const uint8_t* block, uint8_t rgba[64]) {
  if (fourcc == FOURCC_DXT1) {
    decode_colors(block, true, rgba);
    return;
  }
  decode_colors(block + 8, false, rgba);
  if (fourcc == FOURCC_DXT3) {
    for (int i = 0; i < 16; ++i) {
      int a = (block[i / 2] >> (4 * (i & 1))) & 15;
      rgba[4 * i + 3] = uint8_t(a * 17);
    }
    return;
  }
  // DXT5: two end points and 3-bit indices into eight interpolated values (six and 0, 255 when the
  // first end point is not above the second).
  uint8_t a[8];
  a[0] = block[0];
  a[1] = block[1];
  if (a[0] > a[1]) {
    for (int i = 2; i < 8; ++i) a[i] = uint8_t(((8 - i) * a[0] + (i - 1) * a[1]) / 7);
  } else {
    for (int i = 2; i < 6; ++i) a[i] = uint8_t(((6 - i) * a[0] + (i - 1) * a[1]) / 5);
    a[6] = 0;
    a[7] = 255;
  }
  uint64_t bits = rd48(block + 2);
  for (int i = 0; i < 16; ++i) rgba[4 * i + 3] = a[(bits >> (3 * i)) & 7];
}

TXBITMAP* load_dds(const uint8_t* data, size_t size, const Options& options, int32_t* result) {
  *result = tx_err_format;
  if (size < header_end || memcmp(data, "DDS ", 4) != 0) return nullptr;
  const uint8_t* h = data + 4;
  if (rd32(h) != 124) return nullptr;
  uint32_t flags = rd32(h + 4);
  uint32_t height = rd32(h + 8), width = rd32(h + 12);
  uint32_t mipcount = rd32(h + 24);
  const uint8_t* pf = h + 72;
  uint32_t fourcc = rd32(pf + 8);
  if (!(rd32(pf + 4) & DDPF_FOURCC)) return nullptr;
  int bsize = block_bytes(fourcc);
  if (bsize == 0 || !size_ok(width, height)) return nullptr;

  // Levels: the stored count (1 without the count flag, or when it says 0), never more than a full
  // chain down to 1×1 and never more than the 13 the record holds.
  int chain = 1;
  for (uint32_t m = width > height ? width : height; m > 1; m >>= 1) ++chain;
  int levels = (flags & DDSD_MIPMAPCOUNT) && mipcount > 0 ? int(mipcount > 13 ? 13 : mipcount) : 1;
  if (levels > chain) levels = chain;

  // Every level must lie in the file before anything is taken.
  size_t offset = header_end;
  for (int l = 0; l < levels; ++l) {
    size_t bytes = level_of(int32_t(width), int32_t(height), l, bsize).bytes;
    if (bytes > size - offset) return nullptr;
    offset += bytes;
  }

  // DXT1 is opaque (its fourth colour black, as the GL's RGB format reads it) unless the file says
  // it has alpha; DXT3 and DXT5 always have alpha.
  bool alpha = fourcc != FOURCC_DXT1 || (rd32(pf + 4) & DDPF_ALPHAPIXELS);
  int comp = alpha ? 4 : 3;
  bool keep = fourcc == FOURCC_DXT1 ? options.dxt1 : fourcc == FOURCC_DXT3 ? options.dxt3 : options.dxt5;

  TXBITMAP* b = new_bitmap();
  if (!b) {
    *result = tx_err_memory;
    return nullptr;
  }
  b->SOURCE = tx_source_dds;
  b->FOURCC = int32_t(fourcc);
  b->WIDTH = int32_t(width);
  b->HEIGHT = int32_t(height);
  b->MIPMAP = levels;
  if (keep) {
    b->TYP = tx_type_blocks;
    b->SUBTYPE = fourcc == FOURCC_DXT3   ? GL_RGBA_DXT3
                 : fourcc == FOURCC_DXT5 ? GL_RGBA_DXT5
                 : alpha                 ? GL_RGBA_DXT1
                                         : GL_RGB_DXT1;
  } else {
    b->TYP = tx_type_pixels;
    b->SUBTYPE = alpha ? 1 : 0;
  }
  // The bits per pixel of the decoded image in both cases, so that users tell alpha images apart alike.
  b->BPP = comp * 8;

  offset = header_end;
  for (int l = 0; l < levels; ++l) {
    Level lv = level_of(b->WIDTH, b->HEIGHT, l, bsize);
    size_t out_bytes = keep ? lv.bytes : size_t(lv.width) * size_t(lv.height) * comp;
    uint8_t* out = static_cast<uint8_t*>(malloc(out_bytes));
    if (!out) {
      free_bitmap(b);
      *result = tx_err_memory;
      return nullptr;
    }
    if (keep)
      memcpy(out, data + offset, lv.bytes);
    else
      decode_level(fourcc, data + offset, lv, bsize, comp, out);
    b->IMAGE[l] = out;
    b->IMAGESIZE[l] = int32_t(out_bytes);
    offset += lv.bytes;
  }
  *result = tx_ok;
  return b;
}

}  // namespace texloader
