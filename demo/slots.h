// The program's global slots: every scene, camera path and overlay the sequence draws, and the beat
// offsets. They are filled once by the start-up and live for the whole process.
#pragma once
#include <stdint.h>

#include "Quarvex/records.h"
#include "ife/ife_type.h"

extern _QVX_SCENE GYAR01;      // objects of segment 2
extern _QVX_SCENE GYAR01CAM;   // camera of segment 2
extern _QVX_SCENE GYAR02;      // segment 3
extern _QVX_SCENE ROBOT;       // segment 4
extern _QVX_SCENE GYAR03;      // segment 5
extern _QVX_SCENE CAMCUTS[18]; // cameras of segment 3, one record per cut

extern ife_interface INTRO;
extern ife_interface OUTRO;
extern ife_interface CREDITS;
extern ife_interface FLASH;
extern ife_interface BLUR;
extern ife_interface HATTER;

// Frame offsets of the beats, 1001 entries each in 0 to 499.
extern int32_t BEATOFFSETS[1001];

// Fills BEATOFFSETS from the program's random generator: for each entry in turn, (next 32-bit output ×
// 500) >> 32.
void demo_fill_beat_offsets();
