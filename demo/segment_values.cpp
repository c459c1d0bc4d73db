// Per-frame values of the segments (see segment_values.h).
#include "demo/segment_values.h"

#include <cmath>

namespace {

// The beat offset of a beat, the index held inside the table's 1001 entries.
int32_t offset_of(const int32_t* offsets, int32_t beat) {
  if (beat < 0) beat = 0;
  if (beat > 1000) beat = 1000;
  return offsets ? offsets[beat] : 0;
}

}  // namespace

SEGMENTVALUES SEGMENTVALUESAT(int32_t DEMOTIME, const int32_t* BEATOFFSETS) {
  SEGMENTVALUES v{};
  const double t = DEMOTIME;
  if (DEMOTIME < SEGMENT2START) {
    v.SEGMENT = 1;
    v.OVERLAYTIME = static_cast<float>(t / 10.7);
  } else if (DEMOTIME < SEGMENT3START) {
    v.SEGMENT = 2;
    int32_t since_grid = DEMOTIME - SEGMENT2GRID;
    v.BEAT = since_grid / BEATLENGTH < 0 ? 0 : since_grid / BEATLENGTH;
    v.BEATOFFSET = offset_of(BEATOFFSETS, v.BEAT);
    v.OBJECTFRAME = static_cast<float>((since_grid % BEATLENGTH) * 3);
    v.CAMERAFRAME = static_cast<float>((t - SEGMENT2START) / 32.0 + v.BEATOFFSET);
    v.OVERLAYTIME = static_cast<float>((since_grid % BEATLENGTH) / 2.0);
  } else if (DEMOTIME < SEGMENT4START) {
    v.SEGMENT = 3;
    int32_t since = DEMOTIME - SEGMENT3START;
    // nearbyint rounds to the nearest integer with halves to even (the default rounding mode).
    v.SEGFRAME = static_cast<int32_t>(std::nearbyint(since / 10.0)) % 1000;
    v.VISIBLE64 = v.SEGFRAME < 250;
    v.VISIBLE62 = v.SEGFRAME > 250 && v.SEGFRAME < 600;
    v.VISIBLE63 = v.SEGFRAME > 600;
    v.CUT = (since / BEATLENGTH) % 18;
    v.OBJECTFRAME = static_cast<float>(v.SEGFRAME);
    v.CAMERAFRAME = static_cast<float>(v.SEGFRAME);
    v.OVERLAYTIME = static_cast<float>((since % BEATLENGTH) * 6);
  } else if (DEMOTIME < SEGMENT5START) {
    v.SEGMENT = 4;
    v.OBJECTFRAME = static_cast<float>((t - SEGMENT4START) / 21.0);
    v.OVERLAYTIME = v.OBJECTFRAME;
  } else if (DEMOTIME < SEGMENT6START) {
    v.SEGMENT = 5;
    int32_t since = DEMOTIME - SEGMENT5START;
    v.BEAT = since / BEATLENGTH < 0 ? 0 : since / BEATLENGTH;
    v.BEATOFFSET = offset_of(BEATOFFSETS, v.BEAT);
    v.OBJECTFRAME = static_cast<float>((t - SEGMENT5START) / 73.0 + v.BEATOFFSET);
    v.CAMERAFRAME = v.OBJECTFRAME;
    v.OVERLAYTIME = static_cast<float>((since % BEATLENGTH) / 2.0);
  } else {
    v.SEGMENT = 6;
    v.OVERLAYTIME = static_cast<float>(t - SEGMENT6START);
  }
  return v;
}
