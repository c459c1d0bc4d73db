// The texture loader module binding: the module is opened by the name "TL", started and stopped at
// level 4, and reads image files into TXBITMAP records that the texture manager uploads.
#pragma once
#include <stddef.h>
#include <stdint.h>

#include <string>

// The decoded image handed out by the module (TXBITMAP, PXBITMAP): one record shared with the module.
#include "platform/texloader/txbitmap.h"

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
