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
      {10699, 1, 0, 0, 999.90656f},
      // The first 137 ms of segment 2 lie before its beat grid: negative frames pass on as they are.
      {10700, 2, -411, 274, -68.5f},
      {10836, 2, -3, 278.25f, -0.5f},
      {10837, 2, 0, 278.28125f, 0.0f},
      {11170, 2, 0, 310.6875f, 0.0f},           // the second beat: 470 / 32 + 296
      {26699, 2, 633, 838.96875f, 105.5f},      // the last beat (47): 15999 / 32 + 339
      {69700, 4, 0, 0, 0},
      {69721, 4, 1, 0, 1},
      {90699, 4, 999.95238f, 0, 999.95238f},
      {90700, 5, 274, 274, 0},
      {91106, 5, 301.56164f, 301.56164f, 36.5f},  // the second beat: 406 / 73 + 296
      {127189, 5, 816.8493f, 816.8493f, 96.0f},   // the last beat (109): 36489 / 73 + 317
      {127190, 6, 0, 0, 0},
      {129003, 6, 0, 0, 1813},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.time);
    demo_segment_values v = demo_segment_values_at(c.time, offsets.v);
    EXPECT_EQ(v.SEGMENT, c.segment);
    if (c.segment >= 2 && c.segment <= 5) {
      EXPECT_FLOAT_EQ(v.object_frame, c.object_frame);
    }
    if (c.segment == 2 || c.segment == 5) {
      EXPECT_FLOAT_EQ(v.camera_frame, c.camera_frame);
    }
    EXPECT_FLOAT_EQ(v.overlay_time, c.overlay_time);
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
      {36700, 0, 12, 60},
      {69699, 300, 3, 252},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.time);
    demo_segment_values v = demo_segment_values_at(c.time, offsets.v);
    EXPECT_EQ(v.SEGMENT, 3);
    EXPECT_EQ(v.SEGFRAME, c.segframe);
    EXPECT_EQ(v.CUT, c.cut);
    EXPECT_FLOAT_EQ(v.object_frame, static_cast<float>(c.segframe));
    EXPECT_FLOAT_EQ(v.camera_frame, static_cast<float>(c.segframe));
    EXPECT_FLOAT_EQ(v.overlay_time, c.blur_time);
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
    demo_segment_values v = demo_segment_values_at(26700 + c.segframe * 10, offsets.v);
    ASSERT_EQ(v.SEGFRAME, c.segframe);
    EXPECT_EQ(v.visible62 != 0, c.v62);
    EXPECT_EQ(v.visible63 != 0, c.v63);
    EXPECT_EQ(v.visible64 != 0, c.v64);
  }
}
