// The exports of the texture loader module (C linkage, found by name).
#include <stdlib.h>
#include <string.h>

#include <vector>

#include "path_open.h"
#include "texloader.h"

using namespace texloader;

namespace {

Options options;
int32_t last_result = tx_ok;

// Which reader a file goes to, by its first bytes, told apart as stb_image tells them apart (it takes
// any file that starts with FF bytes and then D8 for a JPEG). Files of the other formats that stb_image
// knows (GIF, PSD, HDR, PIC, PNM) are refused: the module reads TGA, JPG, PNG, BMP and DDS only. TGA
// has no signature, so whatever is left is tried as TGA; none of the refused signatures can begin a
// TGA file.
int32_t source_of(const uint8_t* d, size_t n) {
  auto starts = [&](const char* sig, size_t len) { return n >= len && memcmp(d, sig, len) == 0; };
  if (starts("DDS ", 4)) return tx_source_dds;
  if (starts("\x89PNG\r\n\x1A\n", 8)) return tx_source_png;
  if (n > 0 && d[0] == 0xFF) {
    size_t i = 1;
    while (i < n && d[i] == 0xFF) ++i;
    if (i < n && d[i] == 0xD8) return tx_source_jpg;
  }
  if (starts("BM", 2)) return tx_source_bmp;
  if (starts("GIF8", 4) || starts("8BPS", 4) || starts("#?", 2) || starts("\x53\x80\xF6\x34", 4) ||
      starts("P5", 2) || starts("P6", 2))
    return 0;
  return tx_source_tga;
}

PXBITMAP load_memory(const uint8_t* data, size_t size) {
  int32_t result = tx_err_format;
  PXBITMAP b = nullptr;
  int32_t source = data ? source_of(data, size) : 0;
  if (source == tx_source_dds)
    b = load_dds(data, size, options, &result);
  else if (source != 0)
    b = load_stb(data, size, source, &result);
  last_result = result;
  return b;
}

bool is_pixels(PXBITMAP b) {
  return b && b->TYP != tx_type_blocks && (b->BPP == 24 || b->BPP == 32) && size_ok(b->WIDTH, b->HEIGHT);
}

// Pixels in level L of a pixel record, 0 when the level is missing or smaller than its size says.
size_t level_pixels(PXBITMAP b, int l) {
  int32_t w = b->WIDTH >> l, h = b->HEIGHT >> l;
  size_t n = size_t(w < 1 ? 1 : w) * size_t(h < 1 ? 1 : h);
  if (!b->IMAGE[l] || b->IMAGESIZE[l] < 0 || size_t(b->IMAGESIZE[l]) < n * size_t(b->BPP / 8)) return 0;
  return n;
}

int32_t levels_of(PXBITMAP b) { return b->MIPMAP < 1 ? 1 : b->MIPMAP > 13 ? 13 : b->MIPMAP; }

// Calls CHANGE with the first byte of every pixel of every level of a pixel image.
template <typename F>
void change_each_pixel(PXBITMAP b, F change) {
  int comp = b->BPP / 8;
  for (int l = 0; l < levels_of(b); ++l) {
    size_t n = level_pixels(b, l);
    for (size_t i = 0; i < n; ++i) change(b->IMAGE[l] + comp * i);
  }
}

int32_t fail(int32_t result) {
  last_result = result;
  return result;
}

PXBITMAP no_bitmap(int32_t result) {
  last_result = result;
  return nullptr;
}

}  // namespace

TL_EXPORT int32_t txGetResult(void) { return last_result; }

// 1.0
TL_EXPORT int32_t txGetVersion(void) { return 0x0100; }

TL_EXPORT int32_t txInit(int32_t flags) {
  last_result = tx_ok;
  return tx_ok;
}

// Options 0x83F0 (DXT1), 0x83F2 (DXT3) and 0x83F3 (DXT5): whether the GL takes that block format
// (value not 0) or the module decodes it to pixels (0). Option 3 is accepted and changes nothing: rows
// always come top first. Other options are ignored.
TL_EXPORT void txOptions(int32_t option, int32_t value) {
  switch (option) {
    case GL_RGB_DXT1:
      options.dxt1 = value != 0;
      break;
    case GL_RGBA_DXT3:
      options.dxt3 = value != 0;
      break;
    case GL_RGBA_DXT5:
      options.dxt5 = value != 0;
      break;
    default:
      break;
  }
}

TL_EXPORT PXBITMAP txLoad(const char* name) {
  if (!name) return no_bitmap(tx_err_argument);
  FILE* f = path_fopen(name, "rb");
  if (!f) return no_bitmap(tx_err_open);
  long size = -1;
  if (fseek(f, 0, SEEK_END) == 0) size = ftell(f);
  if (size < 0 || size > max_file_size || fseek(f, 0, SEEK_SET) != 0) {
    fclose(f);
    return no_bitmap(size > max_file_size ? tx_err_format : tx_err_open);
  }
  std::vector<uint8_t> data(size_t(size) + 1);
  size_t got = fread(data.data(), 1, size_t(size), f);
  fclose(f);
  if (got != size_t(size)) return no_bitmap(tx_err_open);
  return load_memory(data.data(), got);
}

// The same as "txLoad" for a file already in memory.
TL_EXPORT PXBITMAP txLoadMemory(const void* data, int32_t size) {
  if (!data || size < 0) return no_bitmap(tx_err_argument);
  return load_memory(static_cast<const uint8_t*>(data), size_t(size));
}

// Releases the record and its levels and sets the caller's variable to nil.
TL_EXPORT int32_t txFree(PXBITMAP* bitmap) {
  if (!bitmap || !*bitmap) return fail(tx_err_argument);
  free_bitmap(*bitmap);
  *bitmap = nullptr;
  return tx_ok;
}

// Writes level 0 of a pixel record as a TGA file (the only format written; TYP is not used).
// 1 when written, 0 when not.
TL_EXPORT int32_t txSave(int32_t typ, const char* name, PXBITMAP bitmap) {
  if (!name || !is_pixels(bitmap) || level_pixels(bitmap, 0) == 0) {
    fail(tx_err_argument);
    return 0;
  }
  FILE* f = path_fopen(name, "wb");
  if (!f) {
    fail(tx_err_open);
    return 0;
  }
  bool ok = save_tga(f, bitmap);
  if (fclose(f) != 0) ok = false;
  last_result = ok ? tx_ok : tx_err_open;
  return ok ? 1 : 0;
}

TL_EXPORT int32_t txGetDepth(PXBITMAP bitmap) { return bitmap ? bitmap->BPP : 0; }

TL_EXPORT uint8_t* txGetImage(PXBITMAP bitmap, int32_t level) {
  if (!bitmap || level < 0 || level > 12) return nullptr;
  return bitmap->IMAGE[level];
}

TL_EXPORT int32_t txGetImageSize(PXBITMAP bitmap, int32_t level) {
  if (!bitmap || level < 0 || level > 12) return 0;
  return bitmap->IMAGESIZE[level];
}

// A copy of the record with copies of its levels; nil when out of memory.
TL_EXPORT PXBITMAP txDup(PXBITMAP bitmap) {
  if (!bitmap) return no_bitmap(tx_err_argument);
  PXBITMAP copy = new_bitmap();
  if (!copy) return no_bitmap(tx_err_memory);
  *copy = *bitmap;
  copy->PALETTE = nullptr;
  for (int l = 0; l < 13; ++l) {
    copy->IMAGE[l] = nullptr;
    if (!bitmap->IMAGE[l] || bitmap->IMAGESIZE[l] <= 0) continue;
    copy->IMAGE[l] = static_cast<uint8_t*>(malloc(size_t(bitmap->IMAGESIZE[l])));
    if (!copy->IMAGE[l]) {
      free_bitmap(copy);
      return no_bitmap(tx_err_memory);
    }
    memcpy(copy->IMAGE[l], bitmap->IMAGE[l], size_t(bitmap->IMAGESIZE[l]));
  }
  last_result = tx_ok;
  return copy;
}

// RGB pixels become RGBA with full alpha, every level.
TL_EXPORT int32_t tx24to32(PXBITMAP bitmap) {
  if (!is_pixels(bitmap) || bitmap->BPP != 24) return fail(tx_err_argument);
  int32_t levels = levels_of(bitmap);
  for (int l = 0; l < levels; ++l)
    if (level_pixels(bitmap, l) == 0) return fail(tx_err_argument);
  uint8_t* out[13] = {};
  for (int l = 0; l < levels; ++l) {
    out[l] = static_cast<uint8_t*>(malloc(level_pixels(bitmap, l) * 4));
    if (!out[l]) {
      for (uint8_t* p : out) free(p);
      return fail(tx_err_memory);
    }
  }
  for (int l = 0; l < levels; ++l) {
    size_t n = level_pixels(bitmap, l);
    for (size_t i = 0; i < n; ++i) {
      memcpy(out[l] + 4 * i, bitmap->IMAGE[l] + 3 * i, 3);
      out[l][4 * i + 3] = 255;
    }
    free(bitmap->IMAGE[l]);
    bitmap->IMAGE[l] = out[l];
    bitmap->IMAGESIZE[l] = int32_t(n * 4);
  }
  bitmap->BPP = 32;
  bitmap->SUBTYPE = 1;
  return last_result = tx_ok;
}

// Eight-bit images are not handed out by this module.
TL_EXPORT int32_t tx24to8(PXBITMAP bitmap) { return fail(tx_err_unsupported); }

// Every pixel's colour becomes its intensity (ITU-R 601 weights), alpha kept.
TL_EXPORT int32_t txIntensity(PXBITMAP bitmap) {
  if (!is_pixels(bitmap)) return fail(tx_err_argument);
  change_each_pixel(bitmap, [](uint8_t* p) {
    uint8_t y = uint8_t((299 * p[0] + 587 * p[1] + 114 * p[2] + 500) / 1000);
    p[0] = p[1] = p[2] = y;
  });
  return last_result = tx_ok;
}

// Scaling is left to the GL (mipmaps); the module does not scale.
TL_EXPORT int32_t txScale(PXBITMAP bitmap, int32_t width, int32_t height) {
  return fail(tx_err_unsupported);
}

// Swaps the first and third component of every pixel.
TL_EXPORT int32_t txBGR2RGB(PXBITMAP bitmap) {
  if (!is_pixels(bitmap)) return fail(tx_err_argument);
  change_each_pixel(bitmap, [](uint8_t* p) {
    uint8_t t = p[0];
    p[0] = p[2];
    p[2] = t;
  });
  return last_result = tx_ok;
}
