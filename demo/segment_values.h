// What the segment drawer computes from a frame's time: which segment draws, and at which animation
// frames, camera cut and overlay time. Kept apart from the drawing so every value can be checked.
#pragma once
#include <stdint.h>

#include "demo/sequence.h"

struct demo_segment_values {
  int32_t SEGMENT;        // 1 to 6
  int32_t BEAT;           // segments 2 and 5: the beat index (never below 0)
  int32_t BEATOFFSET;     // segments 2 and 5: BEATOFFSETS[BEAT]
  int32_t SEGFRAME;       // segment 3: the animation frame, 0 to 999
  int32_t CUT;            // segment 3: index into CAMCUTS, 0 to 17
  float object_frame;      // frame the scene's objects are drawn at (segments 2 to 5)
  float camera_frame;      // segment 2: frame of the camera path; segment 3: SEGFRAME
  float overlay_time;      // time the segment's overlay is drawn at (INTRO, FLASH, BLUR, HATTER/CREDITS, OUTRO)
  uint8_t visible62;      // segment 3: visibility of the three alternative objects of GYAR02
  uint8_t visible63;
  uint8_t visible64;
};

// Segment boundaries in milliseconds (each range includes its start and excludes its end), from the
// sequence's table (demo/sequence.h).
const int32_t demo_segment2_start = demo_segments[1].start;
const int32_t demo_segment3_start = demo_segments[2].start;
const int32_t demo_segment4_start = demo_segments[3].start;
const int32_t demo_segment5_start = demo_segments[4].start;
const int32_t demo_segment6_start = demo_segments[5].start;
const int32_t demo_segment2_grid = demo_segments[1].beat_grid;  // 137 ms into segment 2

// The values for DEMOTIME. BEATOFFSETS has 1001 entries. Integer division and remainder truncate toward
// zero (negative remainders at the start of segment 2 are passed on as they are); real values are
// computed in double precision and handed on as 32-bit floats; SEGFRAME rounds halves to even.
demo_segment_values demo_segment_values_at(int32_t DEMOTIME, const int32_t* BEATOFFSETS);
