// The decoded image the texture loader module hands out and the program's binding reads: one record
// shared by both sides (little-endian). The fields keep their order and types; the pointer fields are as
// wide as the platform's pointers, so on a 64-bit system PALETTE and IMAGE are 8-byte fields (with the
// padding before IMAGE that alignment asks for): 140 bytes with 32-bit pointers, 200 with 64-bit ones.
//
// Rows of pixels (and of compressed blocks) come top row first, as the image files hold them; the GL
// puts the first row at texture coordinate t = 0, so an image drawn with t = 0 at the top appears
// upright.
#pragma once
#include <stddef.h>
#include <stdint.h>

// Byte sizes of levels 0 to 12 and their data.
typedef int32_t TIMAGESIZEARRAY[13];
typedef uint8_t* TIMAGEARRAY[13];

struct TXBITMAP {
  int32_t TYP;      // 5: block-compressed data for the compressed upload; else unsigned-byte pixels
  int32_t SUBTYPE;  // type 5: the GL internal format of the data; else 0 = RGB, not 0 = RGBA
  int32_t SOURCE;   // the kind of file the image came from (the module's own numbering)
  int32_t FOURCC;   // the four-character code of a DDS file's pixel format, else 0
  int32_t WIDTH;    // pixels of level 0
  int32_t HEIGHT;   // pixels of level 0
  int32_t BPP;      // bits per pixel; BPP div 8 is the component count
  int32_t MIPMAP;   // number of stored levels, 1 for a single image (at most 13)
  void* PALETTE;
  TIMAGESIZEARRAY IMAGESIZE;
  TIMAGEARRAY IMAGE;
};
typedef TXBITMAP* PXBITMAP;

static_assert(offsetof(TXBITMAP, PALETTE) == 32, "PALETTE follows the eight 32-bit fields");
static_assert(offsetof(TXBITMAP, IMAGESIZE) == 32 + sizeof(void*), "IMAGESIZE follows PALETTE");
static_assert(sizeof(void*) != 4 || sizeof(TXBITMAP) == 140, "with 32-bit pointers the record is 140 bytes");
