// The texture loader on arbitrary files held in memory: each input is read with every block format
// decoded and, when it is a DDS file, once more with every block format kept. A record that comes back must be whole: its
// levels are read to the last byte their sizes claim; up to a million pixels it is also copied, converted
// and written out.
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

#include "texloader.h"

namespace {

void check(bool ok) {
  if (!ok) abort();
}

// Every byte of the levels is read into this sum, so a short level shows up as an overread.
volatile uint32_t level_sum;

void exercise(PXBITMAP b) {
  check(b->MIPMAP >= 1 && b->MIPMAP <= 13);
  check(texloader::size_ok(b->WIDTH, b->HEIGHT));
  uint32_t sum = 0;
  for (int l = 0; l < 13; ++l) {
    if (l >= b->MIPMAP) {
      check(b->IMAGE[l] == nullptr);
      continue;
    }
    check(b->IMAGE[l] != nullptr && b->IMAGESIZE[l] > 0);
    for (int32_t i = 0; i < b->IMAGESIZE[l]; ++i) sum += b->IMAGE[l][i];
    if (b->TYP != texloader::tx_type_blocks) {
      int32_t w = b->WIDTH >> l, h = b->HEIGHT >> l;
      check(int64_t(w < 1 ? 1 : w) * (h < 1 ? 1 : h) * (b->BPP / 8) == b->IMAGESIZE[l]);
    }
  }
  level_sum = sum;
  // The copy, the conversions and the writer walk every pixel the same way at any size; above a
  // million pixels (inputs a few bytes long can declare sixteen million, which the loader decodes) those
  // passes took half of all the time and found nothing the smaller images do not reach.
  if (int64_t(b->WIDTH) * b->HEIGHT > (int64_t(1) << 20)) return;
  PXBITMAP copy = txDup(b);
  check(copy != nullptr);
  txBGR2RGB(copy);
  txIntensity(copy);
  tx24to32(copy);
  static FILE* sink = fopen("/dev/null", "wb");
  if (sink) texloader::save_tga(sink, copy);
  txFree(&copy);
  check(copy == nullptr);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1 << 20)) return 0;
  bool dds = size >= 4 && data[0] == 'D' && data[1] == 'D' && data[2] == 'S' && data[3] == ' ';
  for (int keep = 0; keep < (dds ? 2 : 1); ++keep) {
    txOptions(texloader::GL_RGB_DXT1, keep);
    txOptions(texloader::GL_RGBA_DXT3, keep);
    txOptions(texloader::GL_RGBA_DXT5, keep);
    PXBITMAP b = txLoadMemory(data, int32_t(size));
    if (!b) {
      check(txGetResult() != texloader::tx_ok);
      continue;
    }
    exercise(b);
    txFree(&b);
  }
  return 0;
}
