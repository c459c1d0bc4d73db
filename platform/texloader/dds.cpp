// DDS files with DXT1, DXT3 or DXT5 blocks and their stored mip levels. Blocks are handed out exactly as
// stored when the GL takes the format, and decoded to pixels (dxt.h) otherwise; both keep the file's
// order, top row first.
#include <stdlib.h>
#include <string.h>

#include "dxt.h"
#include "texloader.h"

namespace texloader {

namespace {

constexpr uint32_t fourcc_of(char a, char b, char c, char d) {
  return uint32_t(uint8_t(a)) | uint32_t(uint8_t(b)) << 8 | uint32_t(uint8_t(c)) << 16 |
         uint32_t(uint8_t(d)) << 24;
}
constexpr uint32_t fourcc_dxt1 = fourcc_of('D', 'X', 'T', '1');
constexpr uint32_t fourcc_dxt3 = fourcc_of('D', 'X', 'T', '3');
constexpr uint32_t fourcc_dxt5 = fourcc_of('D', 'X', 'T', '5');

// The file: "DDS ", a 124-byte header, then the levels of the first surface, largest first.
constexpr size_t header_end = 128;
constexpr uint32_t DDSD_MIPMAPCOUNT = 0x20000;
constexpr uint32_t DDPF_ALPHAPIXELS = 0x1;
constexpr uint32_t DDPF_FOURCC = 0x4;

uint32_t rd32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

int block_bytes(uint32_t fourcc) {
  if (fourcc == fourcc_dxt1) return 8;
  if (fourcc == fourcc_dxt3 || fourcc == fourcc_dxt5) return 16;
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

// The block format of FOURCC; ALPHA: a DXT1 file that says it has alpha.
DxtFormat dxt_format_of(uint32_t fourcc, bool alpha) {
  if (fourcc == fourcc_dxt3) return DxtFormat::dxt3;
  if (fourcc == fourcc_dxt5) return DxtFormat::dxt5;
  return alpha ? DxtFormat::dxt1_alpha : DxtFormat::dxt1;
}

}  // namespace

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
  bool alpha = fourcc != fourcc_dxt1 || (rd32(pf + 4) & DDPF_ALPHAPIXELS);
  int comp = alpha ? 4 : 3;
  bool keep = fourcc == fourcc_dxt1 ? options.dxt1 : fourcc == fourcc_dxt3 ? options.dxt3 : options.dxt5;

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
    b->SUBTYPE = fourcc == fourcc_dxt3   ? GL_RGBA_DXT3
                 : fourcc == fourcc_dxt5 ? GL_RGBA_DXT5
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
      dxt_decode_image(dxt_format_of(fourcc, alpha), lv.width, lv.height, data + offset, out, comp);
    b->IMAGE[l] = out;
    b->IMAGESIZE[l] = int32_t(out_bytes);
    offset += lv.bytes;
  }
  *result = tx_ok;
  return b;
}

}  // namespace texloader
