// The texture loader module binding: the module is opened by the name "TL", started and stopped at
// level 4, and reads image files into TXBITMAP records that the texture manager uploads.
#pragma once
#include <stddef.h>
#include <stdint.h>

#include <string>

// Byte sizes of levels 0 to 12 and their data.
typedef int32_t TIMAGESIZEARRAY[13];
typedef uint8_t* TIMAGEARRAY[13];

// The decoded image handed out by the module (shared with it, little-endian). The fields keep their
// order and types; the pointer fields are as wide as the platform's pointers, so on a 64-bit system
// PALETTE and IMAGE are 8-byte fields (with the padding before IMAGE that alignment asks for).
//
// Rows of pixels (and of compressed blocks) come top row first, as the image files hold them; the GL
// puts the first row at texture coordinate t = 0, so an image drawn with t = 0 at the top appears
// upright.
struct TXBITMAP {
  int32_t TYP;      // 5: block-compressed data for the compressed upload; else unsigned-byte pixels
  int32_t SUBTYPE;  // type 5: the GL internal format of the data; else 0 = RGB, not 0 = RGBA
  int32_t SOURCE;   // the kind of file the image came from (the module's own numbering)
  int32_t FOURCC;   // the four-character code of a DDS file's pixel format, else 0
  int32_t WIDTH;    // pixels of level 0
  int32_t HEIGHT;   // pixels of level 0
  int32_t BPP;      // bits per pixel; BPP div 8 is the component count
  int32_t MIPMAP;   // number of stored levels, 1 for a single image
  void* PALETTE;
  TIMAGESIZEARRAY IMAGESIZE;
  TIMAGEARRAY IMAGE;
};
typedef TXBITMAP* PXBITMAP;

static_assert(offsetof(TXBITMAP, PALETTE) == 32, "PALETTE follows the eight 32-bit fields");
static_assert(offsetof(TXBITMAP, IMAGESIZE) == 32 + sizeof(void*), "IMAGESIZE follows PALETTE");
static_assert(sizeof(void*) != 4 || sizeof(TXBITMAP) == 140, "with 32-bit pointers the record is 140 bytes");

// Entry-point types of the module's exports.
typedef int32_t (*txGetResult_t)(void);
typedef int32_t (*txGetVersion_t)(void);
typedef int32_t (*txFree_t)(PXBITMAP* bitmap);
typedef int32_t (*txGetDepth_t)(PXBITMAP bitmap);
typedef PXBITMAP (*txDup_t)(PXBITMAP bitmap);
typedef int32_t (*tx24to32_t)(PXBITMAP bitmap);
typedef int32_t (*tx24to8_t)(PXBITMAP bitmap);
typedef int32_t (*txIntensity_t)(PXBITMAP bitmap);
typedef int32_t (*txScale_t)(PXBITMAP bitmap, int32_t width, int32_t height);
typedef void (*txOptions_t)(int32_t option, int32_t value);
typedef int32_t (*txBGR2RGB_t)(PXBITMAP bitmap);
typedef uint8_t* (*txGetImage_t)(PXBITMAP bitmap, int32_t level);
typedef int32_t (*txGetImageSize_t)(PXBITMAP bitmap, int32_t level);
typedef int32_t (*txInit_t)(int32_t flags);
typedef PXBITMAP (*txLoad_t)(const char* name);
typedef int32_t (*txSave_t)(int32_t typ, const char* name, PXBITMAP bitmap);

extern void* TXLIB;  // module handle, nullptr while not open

// Entry-point variables, nil until bound by SYSTLINIT.
extern txGetResult_t TXGETRESULT;
extern txGetVersion_t TXGETVERSION;
extern txFree_t TXFREE;
extern txGetDepth_t TXGETDEPTH;
extern txDup_t TXDUP;
extern tx24to32_t TX24TO32;
extern tx24to8_t TX24TO8;
extern txIntensity_t TXINTENSITY;
extern txScale_t TXSCALE;
extern txOptions_t TXOPTIONS;
extern txBGR2RGB_t TXBGR2RGB;
extern txGetImage_t TXGETIMAGE;
extern txGetImageSize_t TXGETIMAGESIZE;
extern txInit_t TXINIT;
extern txLoad_t _TXLOAD;
extern txSave_t _TXSAVE;

// Registers SYSTLINIT and SYSTLDONE at level 4.
void TL_init();
// Opens the module and binds its exports; a missing module ends the program through MSGBOX.
void SYSTLINIT();
// Closes the module when it is open.
void SYSTLDONE();

// Reads an image file; nil when the module cannot read it.
PXBITMAP TXLOAD(const std::string& name);
// Writes BITMAP to the file NAME; the module's result.
int32_t TXSAVE(int32_t typ, const std::string& name, PXBITMAP bitmap);
