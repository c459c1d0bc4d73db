// The per-frame values of the segments, at the boundary and rounding cases of the sequence.
#include <gtest/gtest.h>

#include <random>

#include "demo/segment_values.h"

namespace {

// The beat offsets as the start-up fills them: MT19937 seeded 0, (output × 500) >> 32.
struct Offsets {
  int32_t v[1001];
  Offsets() {
    std::mt19937 mt(0);
    for (int32_t& o : v) o = static_cast<int32_t>((static_cast<uint64_t>(mt()) * 500) >> 32);
  }
};
const Offsets offsets;

}  // namespace

TEST(SegmentValues, SegmentsAndTheirFramesAtTheBoundaries) {
  struct Case {
    int32_t time;
    int32_t segment;
    float object_frame;
    float camera_frame;
    float overlay_time;
  } cases[] = {
      {0, 1, 0, 0, 0.0f},
      {10699, 1, 0, 0, static_cast<float>(10699 / 10.7)},
      // The first 137 ms of segment 2 lie before its beat grid: negative frames pass on as they are.
      {10700, 2, -411, static_cast<float>(0 / 32.0 + 274), -68.5f},
      {10836, 2, -3, static_cast<float>(136 / 32.0 + 274), -0.5f},
      {10837, 2, 0, 278.28125f, 0.0f},
      {10837 + 333, 2, 0, static_cast<float>(470 / 32.0 + 296), 0.0f},
      {26699, 2, static_cast<float>(((26699 - 10837) % 333) * 3), static_cast<float>(15999 / 32.0 + offsets.v[47]),
       static_cast<float>(((26699 - 10837) % 333) / 2.0)},
      {69700, 4, 0, 0, 0},
      {69721, 4, 1, 0, 1},
      {90699, 4, static_cast<float>(20999 / 21.0), 0, static_cast<float>(20999 / 21.0)},
      {90700, 5, 274, 274, 0},
      {90700 + 333 + 73, 5, static_cast<float>(406 / 73.0 + 296), static_cast<float>(406 / 73.0 + 296), 36.5f},
      {127189, 5, static_cast<float>(36489 / 73.0 + offsets.v[109]), static_cast<float>(36489 / 73.0 + offsets.v[109]),
       static_cast<float>((36489 % 333) / 2.0)},
      {127190, 6, 0, 0, 0},
      {129003, 6, 0, 0, 1813},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.time);
    SEGMENTVALUES v = SEGMENTVALUESAT(c.time, offsets.v);
    EXPECT_EQ(v.SEGMENT, c.segment);
    if (c.segment >= 2 && c.segment <= 5) EXPECT_FLOAT_EQ(v.OBJECTFRAME, c.object_frame);
    if (c.segment == 2 || c.segment == 5) EXPECT_FLOAT_EQ(v.CAMERAFRAME, c.camera_frame);
    EXPECT_FLOAT_EQ(v.OVERLAYTIME, c.overlay_time);
  }
}

TEST(SegmentValues, BeatOffsetsStartWithTheKnownValues) {
  EXPECT_EQ(offsets.v[0], 274);
  EXPECT_EQ(offsets.v[1], 296);
  EXPECT_EQ(offsets.v[2], 357);
  EXPECT_EQ(offsets.v[3], 422);
}

TEST(SegmentValues, Segment3FramesRoundHalvesToEvenAndCutOncePerBeat) {
  struct Case {
    int32_t time;
    int32_t segframe;
    int32_t cut;
    float blur_time;
  } cases[] = {
      {26700, 0, 0, 0},
      {26705, 0, 0, 30},     // 0.5 rounds to the even 0
      {26715, 2, 0, 90},     // 1.5 rounds to 2
      {26725, 2, 0, 150},    // 2.5 rounds to 2
      {27032, 33, 0, 1992},  // last millisecond of the first cut
      {27033, 33, 1, 0},
      {32693, 599, 17, 1992},
      {32694, 599, 0, 0},    // 18 beats later: back at the first camera
      {36700, 0, 12, static_cast<float>((10000 % 333) * 6)},
      {69699, 300, static_cast<int32_t>((42999 / 333) % 18), static_cast<float>((42999 % 333) * 6)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.time);
    SEGMENTVALUES v = SEGMENTVALUESAT(c.time, offsets.v);
    EXPECT_EQ(v.SEGMENT, 3);
    EXPECT_EQ(v.SEGFRAME, c.segframe);
    EXPECT_EQ(v.CUT, c.cut);
    EXPECT_FLOAT_EQ(v.OBJECTFRAME, static_cast<float>(c.segframe));
    EXPECT_FLOAT_EQ(v.CAMERAFRAME, static_cast<float>(c.segframe));
    EXPECT_FLOAT_EQ(v.OVERLAYTIME, c.blur_time);
  }
}

TEST(SegmentValues, OneOfTheThreeAlternativesIsVisibleExceptAtFrames250And600) {
  struct Case {
    int32_t segframe;
    bool v62, v63, v64;
  } cases[] = {
      {0, false, false, true},   {249, false, false, true}, {250, false, false, false},
      {251, true, false, false}, {599, true, false, false}, {600, false, false, false},
      {601, false, true, false}, {999, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.segframe);
    SEGMENTVALUES v = SEGMENTVALUESAT(26700 + c.segframe * 10, offsets.v);
    ASSERT_EQ(v.SEGFRAME, c.segframe);
    EXPECT_EQ(v.VISIBLE62 != 0, c.v62);
    EXPECT_EQ(v.VISIBLE63 != 0, c.v63);
    EXPECT_EQ(v.VISIBLE64 != 0, c.v64);
  }
}
