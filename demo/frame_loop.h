// The frame loop: once per frame read the demo clock, draw the segment of that time, let the sound
// library work, yield the time slice, show the frame and handle window messages.
#pragma once
#include <stdint.h>

#include "demo/sequence.h"

extern int32_t DEMOTIME;  // milliseconds of the current frame; 0 before the first frame
extern bool DEMOQUIT;     // true once the window reports closed

// Runs frames while DEMOQUIT is false and the previous frame's time is below demo_length (so at least
// one frame is drawn); the clock is "SYS_TimerGet" alone.
void DEMOLOOP();
// The same loop with the clock moved by START ms: each frame's time is START plus the timer (the
// page's --start, which starts the timer with the music at that place).
void demo_frame_loop(int32_t start);
