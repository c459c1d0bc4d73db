// Per-frame values of the segments (see segment_values.h).
#include "demo/segment_values.h"

#include <cmath>

namespace {

// The beat offset of a beat, the index held inside the table's 1001 entries.
int32_t offset_of(const int32_t* offsets, int32_t beat) {
  if (beat < 0) beat = 0;
  if (beat > 1000) beat = 1000;
  // Without a table every offset is 0, so the frames follow the time alone.
  return offsets ? offsets[beat] : 0;
}

}  // namespace

// Fields a segment does not use stay 0. The boundaries are tested in rising order, so a branch
// needs only its upper limit; negative times fall into segment 1.
demo_segment_values demo_segment_values_at(int32_t DEMOTIME, const int32_t* BEATOFFSETS) {
  demo_segment_values v{};
  const double t = DEMOTIME;
  if (DEMOTIME < demo_segment2_start) {
    v.SEGMENT = 1;
    v.overlay_time = static_cast<float>(t / 10.7);
  } else if (DEMOTIME < demo_segment3_start) {
    v.SEGMENT = 2;
    int32_t since_grid = DEMOTIME - demo_segment2_grid;
    // Times before the grid give a negative since_grid; the beat is held at 0 there.
    v.BEAT = since_grid / demo_beat_length < 0 ? 0 : since_grid / demo_beat_length;
    v.BEATOFFSET = offset_of(BEATOFFSETS, v.BEAT);
    // Restarts at each beat and gains 3 per millisecond; 1 ms before the grid it is -3.
    v.object_frame = static_cast<float>((since_grid % demo_beat_length) * 3);
    // One frame per 32 ms, shifted by the beat's offset: 320 ms into the segment with offset 50
    // gives 60.
    v.camera_frame = static_cast<float>((t - demo_segment2_start) / 32.0 + v.BEATOFFSET);
    v.overlay_time = static_cast<float>((since_grid % demo_beat_length) / 2.0);
  } else if (DEMOTIME < demo_segment4_start) {
    v.SEGMENT = 3;
    int32_t since = DEMOTIME - demo_segment3_start;
    // nearbyint rounds to the nearest integer with halves to even (the default rounding mode).
    v.SEGFRAME = static_cast<int32_t>(std::nearbyint(since / 10.0)) % 1000;
    // The comparisons are strict, so at frames 250 and 600 none of the three objects is visible.
    v.visible64 = v.SEGFRAME < 250;
    v.visible62 = v.SEGFRAME > 250 && v.SEGFRAME < 600;
    v.visible63 = v.SEGFRAME > 600;
    // Moves to the next cut on each beat and returns to cut 0 after 18 beats.
    v.CUT = (since / demo_beat_length) % 18;
    v.object_frame = static_cast<float>(v.SEGFRAME);
    v.camera_frame = static_cast<float>(v.SEGFRAME);
    v.overlay_time = static_cast<float>((since % demo_beat_length) * 6);
  } else if (DEMOTIME < demo_segment5_start) {
    v.SEGMENT = 4;
    v.object_frame = static_cast<float>((t - demo_segment4_start) / 21.0);
    v.overlay_time = v.object_frame;
  } else if (DEMOTIME < demo_segment6_start) {
    v.SEGMENT = 5;
    int32_t since = DEMOTIME - demo_segment5_start;
    v.BEAT = since / demo_beat_length < 0 ? 0 : since / demo_beat_length;
    v.BEATOFFSET = offset_of(BEATOFFSETS, v.BEAT);
    // One frame per 73 ms plus the beat's offset, so 730 ms with offset 5 gives 15.
    v.object_frame = static_cast<float>((t - demo_segment5_start) / 73.0 + v.BEATOFFSET);
    v.camera_frame = v.object_frame;
    v.overlay_time = static_cast<float>((since % demo_beat_length) / 2.0);
  } else {
    v.SEGMENT = 6;
    v.overlay_time = static_cast<float>(t - demo_segment6_start);
  }
  return v;
}
