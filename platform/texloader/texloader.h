// The texture loader module "TL": reads TGA, JPG, PNG and BMP files (stb_image) and DDS files with
// DXT1, DXT3 or DXT5 blocks (our own reader) into TXBITMAP records.
//
// Row order: every image is handed out top row first, as the files store or decode them (block data:
// the blocks exactly as stored, top row of blocks first). The GL takes the first row at texture
// coordinate t = 0, so an image drawn with t = 0 at its top edge appears upright.
#pragma once
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>

#ifdef _WIN32
#define TL_EXPORT extern "C" __declspec(dllexport)
#else
#define TL_EXPORT extern "C" __attribute__((visibility("default")))
#endif

// The record shared with the program (TXBITMAP, PXBITMAP). In this module: TYP is tx_type_blocks or
// tx_type_pixels, SOURCE one of tx_source_..., BPP 24 or 32 (for block data those of its decoded image,
// 32 when it has alpha); PALETTE is never used, as no palette formats are handed out.
#include "txbitmap.h"

// The exports (see texloader.cpp).
TL_EXPORT int32_t txGetResult(void);
TL_EXPORT int32_t txGetVersion(void);
TL_EXPORT int32_t txInit(int32_t flags);
TL_EXPORT void txOptions(int32_t option, int32_t value);
TL_EXPORT PXBITMAP txLoad(const char* name);
TL_EXPORT PXBITMAP txLoadMemory(const void* data, int32_t size);
TL_EXPORT int32_t txFree(PXBITMAP* bitmap);
TL_EXPORT int32_t txSave(int32_t typ, const char* name, PXBITMAP bitmap);
TL_EXPORT int32_t txGetDepth(PXBITMAP bitmap);
TL_EXPORT uint8_t* txGetImage(PXBITMAP bitmap, int32_t level);
TL_EXPORT int32_t txGetImageSize(PXBITMAP bitmap, int32_t level);
TL_EXPORT PXBITMAP txDup(PXBITMAP bitmap);
TL_EXPORT int32_t tx24to32(PXBITMAP bitmap);
TL_EXPORT int32_t tx24to8(PXBITMAP bitmap);
TL_EXPORT int32_t txIntensity(PXBITMAP bitmap);
TL_EXPORT int32_t txScale(PXBITMAP bitmap, int32_t width, int32_t height);
TL_EXPORT int32_t txBGR2RGB(PXBITMAP bitmap);

namespace texloader {

constexpr int32_t tx_type_pixels = 0;
constexpr int32_t tx_type_blocks = 5;

constexpr int32_t tx_source_tga = 1;
constexpr int32_t tx_source_jpg = 2;
constexpr int32_t tx_source_png = 3;
constexpr int32_t tx_source_bmp = 4;
constexpr int32_t tx_source_dds = 5;

// GL internal formats of the S3TC blocks, which are also the option numbers that say whether the GL
// takes them.
constexpr int32_t GL_RGB_DXT1 = 0x83F0;
constexpr int32_t GL_RGBA_DXT1 = 0x83F1;
constexpr int32_t GL_RGBA_DXT3 = 0x83F2;
constexpr int32_t GL_RGBA_DXT5 = 0x83F3;

// Results reported by "txGetResult".
constexpr int32_t tx_ok = 0;
constexpr int32_t tx_err_open = 1;      // the file cannot be opened or read
constexpr int32_t tx_err_format = 2;    // unknown, unsupported or damaged contents
constexpr int32_t tx_err_memory = 3;    // out of memory
constexpr int32_t tx_err_argument = 4;  // nil or unsuitable record
constexpr int32_t tx_err_unsupported = 5;

// Images larger than this are refused: each side at most 16384 pixels, at most 2^24 pixels in all
// (64 MB of RGBA), so that a lying header cannot make the loader take gigabytes.
constexpr int32_t max_side = 16384;
constexpr int64_t max_pixels = int64_t(1) << 24;
// Files larger than this are not read.
constexpr long max_file_size = 256L << 20;

inline bool size_ok(int64_t w, int64_t h) {
  return w >= 1 && h >= 1 && w <= max_side && h <= max_side && w * h <= max_pixels;
}

// Which block formats the GL takes (set through "txOptions"); data in other formats is decoded.
struct Options {
  bool dxt1 = false;
  bool dxt3 = false;
  bool dxt5 = false;
};

// A cleared record, or nil when out of memory.
TXBITMAP* new_bitmap();
// Frees the record and every level; nil is accepted.
void free_bitmap(TXBITMAP* b);

// Decoders of a file held in memory; nil on any failure, with the reason in *result.
TXBITMAP* load_dds(const uint8_t* data, size_t size, const Options& options, int32_t* result);
TXBITMAP* load_stb(const uint8_t* data, size_t size, int32_t source, int32_t* result);

// Writes level 0 of a pixel record as a TGA file; false when the record cannot be written.
bool save_tga(FILE* f, const TXBITMAP* b);

}  // namespace texloader
