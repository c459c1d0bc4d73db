// What vyr_shot measures besides whole frames, each asked for with a time in its environment, after the
// start-up and before the pictures:
//   VYR_SHOT_PROFILE=<time in segment 2 to 5>  the processor time of each object of the segment's scene
//   VYR_SHOT_STEPS=<time in segment 3 or 4>    of each step of a frame
//   VYR_SHOT_LAYERS=<time>                     of each layer of the segment's overlays, drawn alone
#pragma once
#include <time.h>

// CLOCK's time in milliseconds (CLOCK_PROCESS_CPUTIME_ID: the processor time of the whole process, all
// rasteriser threads, which does not depend on what else the machine is doing).
double shot_clock_ms(clockid_t clock = CLOCK_MONOTONIC);

void shot_profile_objects(int t);
void shot_profile_steps(int t);
void shot_profile_layers(int t);
// Runs the measurements the environment asks for.
void shot_profiles();
