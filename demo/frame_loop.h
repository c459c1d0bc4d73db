// The frame loop: once per frame read the demo clock, draw the segment of that time, let the sound
// library work, yield the time slice, show the frame and handle window messages.
#pragma once
#include <stdint.h>

extern int32_t DEMOTIME;  // milliseconds of the current frame; 0 before the first frame
extern bool DEMOQUIT;     // true once the window reports closed

// The length of the sequence: the first frame at or past this time is the last one drawn.
const int32_t demo_length = 129000;

// Runs frames while DEMOQUIT is false and the previous frame's time is below demo_length (so at least
// one frame is drawn); the clock is "SYS_TimerGet" alone.
void DEMOLOOP();
