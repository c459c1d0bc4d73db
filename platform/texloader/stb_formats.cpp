// TGA, JPG, PNG and BMP through stb_image, and TGA writing through stb_image_write.
#include <limits.h>
#include <stdlib.h>
#include <string.h>

#include <vector>

#include <stb_image.h>
#include <stb_image_write.h>

#include "texloader.h"

namespace texloader {

namespace {

// stb_image builds a JPEG Huffman table from its 16 code counts without checking that they add up to
// at most 256 symbols, and then writes past the table. Every place where a table definition (marker
// FF C4) can start is read here as stb_image would read it, and a file with an overlong table is
// refused before it reaches the decoder.
bool jpeg_huffman_tables_fit(const uint8_t* d, size_t n) {
  auto at = [&](size_t i) -> uint32_t { return i < n ? d[i] : 0; };  // stb_image reads 0 past the end
  for (size_t m = 0; m + 1 < n; ++m) {
    if (d[m] != 0xFF || d[m + 1] != 0xC4) continue;
    size_t pos = m + 2;
    int64_t left = int64_t(at(pos) << 8 | at(pos + 1)) - 2;
    pos += 2;
    while (left > 0 && pos < n) {
      uint32_t q = at(pos++);
      if ((q >> 4) > 1 || (q & 15) > 3) break;  // stb_image stops at a bad table header
      uint32_t symbols = 0;
      for (int i = 0; i < 16; ++i) symbols += at(pos++);
      if (symbols > 256) return false;
      pos += symbols;
      left -= 17 + int64_t(symbols);
    }
  }
  return true;
}

// stb_image keeps its JPEG Huffman tables in memory it does not clear, and a scan that names a table
// the file never defined decodes through garbage (reads far outside the tables). The file is handed to
// it with a definition of all eight tables placed right after the start marker: a harmless table with
// one code, which any table the file defines replaces, so that well-formed files decode as before.
std::vector<uint8_t> jpeg_with_default_tables(const uint8_t* d, size_t n) {
  size_t soi = 1;
  while (soi < n && d[soi] == 0xFF) ++soi;  // the D8 of the start marker (checked by the caller)
  std::vector<uint8_t> out;
  out.reserve(n + 148);
  out.insert(out.end(), d, d + soi + 1);
  out.insert(out.end(), {0xFF, 0xC4, 0x00, 2 + 8 * 18});
  for (uint8_t table : {0x00, 0x01, 0x02, 0x03, 0x10, 0x11, 0x12, 0x13}) {
    out.push_back(table);
    out.push_back(1);                       // one code of length 1 ...
    out.insert(out.end(), 15, 0);           // ... and none longer
    out.push_back(0);                       // its symbol
  }
  out.insert(out.end(), d + soi + 1, d + n);
  return out;
}

// stb_image grows its buffer for compressed PNG data by what each chunk header claims before it
// reads the chunk, so a few lying bytes make it take gigabytes. A file whose chunks claim more bytes
// than follow them is refused here.
bool png_chunks_fit(const uint8_t* d, size_t n) {
  size_t pos = 8;  // after the signature
  while (pos + 8 <= n) {
    uint32_t len = uint32_t(d[pos]) << 24 | uint32_t(d[pos + 1]) << 16 | uint32_t(d[pos + 2]) << 8 | d[pos + 3];
    if (len > n - pos - 8) return false;
    if (memcmp(d + pos + 4, "IEND", 4) == 0) break;
    pos += 8 + size_t(len) + 4;  // length, type, data, CRC
  }
  return true;
}

}  // namespace

TXBITMAP* load_stb(const uint8_t* data, size_t size, int32_t source, int32_t* result) {
  *result = tx_err_format;
  if (size == 0 || size > size_t(INT_MAX)) return nullptr;
  int len = int(size);
  // libstb's flip flag is process-wide; pinned for this thread so that rows always come top first here.
  stbi_set_flip_vertically_on_load_thread(0);
  if (source == tx_source_jpg && !jpeg_huffman_tables_fit(data, size)) return nullptr;
  if (source == tx_source_png && !png_chunks_fit(data, size)) return nullptr;
  // The header first: dimensions are checked before any pixel memory is taken.
  int w = 0, h = 0, comp = 0;
  if (!stbi_info_from_memory(data, len, &w, &h, &comp) || !size_ok(w, h)) return nullptr;
  // Grey images become RGB, grey with alpha RGBA.
  int want = (comp == 2 || comp == 4) ? 4 : 3;
  std::vector<uint8_t> jpeg;
  if (source == tx_source_jpg) {
    jpeg = jpeg_with_default_tables(data, size);
    if (jpeg.size() > size_t(INT_MAX)) return nullptr;
    data = jpeg.data();
    len = int(jpeg.size());
  }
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
    *result = tx_err_memory;
    return nullptr;
  }
  // stb_image gives the top row first, the record's order.
  memcpy(out, px, stride * size_t(h));
  stbi_image_free(px);

  b->TYP = tx_type_pixels;
  b->SUBTYPE = want == 4 ? 1 : 0;
  b->SOURCE = source;
  b->WIDTH = w;
  b->HEIGHT = h;
  b->BPP = want * 8;
  b->MIPMAP = 1;
  b->IMAGESIZE[0] = int32_t(stride * size_t(h));
  b->IMAGE[0] = out;
  *result = tx_ok;
  return b;
}

namespace {

void write_to_file(void* context, void* data, int size) {
  // A short write leaves the stream's error flag set; the caller checks it.
  fwrite(data, 1, size_t(size), static_cast<FILE*>(context));
}

}  // namespace

bool save_tga(FILE* f, const TXBITMAP* b) {
  if (!b || b->TYP == tx_type_blocks || (b->BPP != 24 && b->BPP != 32) || !b->IMAGE[0]) return false;
  if (!size_ok(b->WIDTH, b->HEIGHT)) return false;
  int comp = b->BPP / 8;
  size_t stride = size_t(b->WIDTH) * comp;
  if (b->IMAGESIZE[0] < 0 || size_t(b->IMAGESIZE[0]) < stride * size_t(b->HEIGHT)) return false;
  // stb_image_write takes the top row first, the record's order.
  int ok = stbi_write_tga_to_func(write_to_file, f, b->WIDTH, b->HEIGHT, comp, b->IMAGE[0]);
  return ok != 0 && !ferror(f);
}

}  // namespace texloader
