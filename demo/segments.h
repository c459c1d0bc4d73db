// The segment drawer: given a frame's time, draws the one segment of the 129-second sequence that
// contains it, from the slots filled by the start-up.
#pragma once
#include <stdint.h>

// Draws the segment that contains TIME (milliseconds since the music started).
void DRAWSEGMENT(int32_t TIME);
// What DRAWSEGMENT(TIME) does to the particle pools and the records that feed them (segment 3's
// visibility and swings, the camera's eye and target), without drawing: the pools end as that frame
// leaves them, at a small part of its cost. Needs the context; the picture and the GL state stay.
void demo_segment_particles(int32_t TIME);

// The swings of segment 3 on the objects of GYAR02: OBJECT's STATICROTATE.Y goes from its rest value
// (40 for SWINGPLUS, -40 for SWINGMINUS) to 0 and back while FRAME passes CENTER ± HALFWIDTH, and
// EMITTER releases 20 particles per frame in the first half-width/2 frames after CENTER.
void SWINGPLUS(int32_t CENTER, int32_t HALFWIDTH, int32_t OBJECT, int32_t EMITTER, int32_t FRAME);
void SWINGMINUS(int32_t CENTER, int32_t HALFWIDTH, int32_t OBJECT, int32_t EMITTER, int32_t FRAME);
