// TGA, JPG, PNG and BMP through stb_image, and TGA writing through stb_image_write.
#include <limits.h>
#include <stdlib.h>
#include <string.h>

#include <stb_image.h>
#include <stb_image_write.h>

#include "texloader.h"

namespace texloader {

TXBITMAP* load_stb(const uint8_t* data, size_t size, int32_t source, int32_t* result) {
  *result = TX_ERR_FORMAT;
  if (size == 0 || size > size_t(INT_MAX)) return nullptr;
  int len = int(size);
  // The header first: dimensions are checked before any pixel memory is taken.
  int w = 0, h = 0, comp = 0;
  if (!stbi_info_from_memory(data, len, &w, &h, &comp) || !size_ok(w, h)) return nullptr;
  // Grey images become RGB, grey with alpha RGBA.
  int want = (comp == 2 || comp == 4) ? 4 : 3;
  int rw = 0, rh = 0, rc = 0;
  stbi_uc* px = stbi_load_from_memory(data, len, &rw, &rh, &rc, want);
  if (!px) return nullptr;
  if (rw != w || rh != h) {
    stbi_image_free(px);
    return nullptr;
  }

  TXBITMAP* b = new_bitmap();
  size_t stride = size_t(w) * want;
  uint8_t* out = b ? static_cast<uint8_t*>(malloc(stride * size_t(h))) : nullptr;
  if (!out) {
    stbi_image_free(px);
    free_bitmap(b);
    *result = TX_ERR_MEMORY;
    return nullptr;
  }
  // stb_image gives the top row first; the record holds the bottom row first.
  for (int y = 0; y < h; ++y) memcpy(out + size_t(y) * stride, px + size_t(h - 1 - y) * stride, stride);
  stbi_image_free(px);

  b->TYP = TX_TYPE_PIXELS;
  b->SUBTYPE = want == 4 ? 1 : 0;
  b->SOURCE = source;
  b->WIDTH = w;
  b->HEIGHT = h;
  b->BPP = want * 8;
  b->MIPMAP = 1;
  b->IMAGESIZE[0] = int32_t(stride * size_t(h));
  b->IMAGE[0] = out;
  *result = TX_OK;
  return b;
}

namespace {

void write_to_file(void* context, void* data, int size) {
  // A short write leaves the stream's error flag set; the caller checks it.
  fwrite(data, 1, size_t(size), static_cast<FILE*>(context));
}

}  // namespace

bool save_tga(FILE* f, const TXBITMAP* b) {
  if (!b || b->TYP == TX_TYPE_BLOCKS || (b->BPP != 24 && b->BPP != 32) || !b->IMAGE[0]) return false;
  if (!size_ok(b->WIDTH, b->HEIGHT)) return false;
  int comp = b->BPP / 8;
  size_t stride = size_t(b->WIDTH) * comp;
  if (b->IMAGESIZE[0] < 0 || size_t(b->IMAGESIZE[0]) < stride * size_t(b->HEIGHT)) return false;
  // stb_image_write takes the top row first.
  uint8_t* top_first = static_cast<uint8_t*>(malloc(stride * size_t(b->HEIGHT)));
  if (!top_first) return false;
  for (int32_t y = 0; y < b->HEIGHT; ++y)
    memcpy(top_first + size_t(y) * stride, b->IMAGE[0] + size_t(b->HEIGHT - 1 - y) * stride, stride);
  int ok = stbi_write_tga_to_func(write_to_file, f, b->WIDTH, b->HEIGHT, comp, top_first);
  free(top_first);
  return ok != 0 && !ferror(f);
}

}  // namespace texloader
