// What the segment drawer computes from a frame's time: which segment draws, and at which animation
// frames, camera cut and overlay time. Kept apart from the drawing so every value can be checked.
#pragma once
#include <stdint.h>

struct SEGMENTVALUES {
  int32_t SEGMENT;        // 1 to 6
  int32_t BEAT;           // segments 2 and 5: the beat index (never below 0)
  int32_t BEATOFFSET;     // segments 2 and 5: BEATOFFSETS[BEAT]
  int32_t SEGFRAME;       // segment 3: the animation frame, 0 to 999
  int32_t CUT;            // segment 3: index into CAMCUTS, 0 to 17
  float OBJECTFRAME;      // frame the scene's objects are drawn at (segments 2 to 5)
  float CAMERAFRAME;      // segment 2: frame of the camera path; segment 3: SEGFRAME
  float OVERLAYTIME;      // time the segment's overlay is drawn at (INTRO, FLASH, BLUR, HATTER/CREDITS, OUTRO)
  uint8_t VISIBLE62;      // segment 3: visibility of the three alternative objects of GYAR02
  uint8_t VISIBLE63;
  uint8_t VISIBLE64;
};

// Segment boundaries in milliseconds (each range includes its start and excludes its end).
const int32_t SEGMENT2START = 10700;
const int32_t SEGMENT3START = 26700;
const int32_t SEGMENT4START = 69700;
const int32_t SEGMENT5START = 90700;
const int32_t SEGMENT6START = 127190;
const int32_t SEGMENT2GRID = 10837;  // the beat grid of segment 2 starts 137 ms into it
const int32_t BEATLENGTH = 333;

// The values for DEMOTIME. BEATOFFSETS has 1001 entries. Integer division and remainder truncate toward
// zero (negative remainders at the start of segment 2 are passed on as they are); real values are
// computed in double precision and handed on as 32-bit floats; SEGFRAME rounds halves to even.
SEGMENTVALUES SEGMENTVALUESAT(int32_t DEMOTIME, const int32_t* BEATOFFSETS);
