// The picture at a time: one rule for what is drawn before a frame that does not follow the frame
// before it (a single picture, the first frame of a capture, a player's start and every seek), so that
// every tool and the page show the same picture for the same time.
//
// The running demo draws a frame every display refresh, and two things in a frame come from the
// frames before it: the particles (each drawn frame emits, moves and ages them one step) and the frame
// copy (the monitor of segment 3 shows the copy the frame before took; the blur overlay, the copy of
// its own frame). The rule reproduces both as the demo running at 60 frames a second would have them:
//   1. the particle pools are emptied, their random source seeded as at the start, and the frame copy
//      made black, so nothing earlier (another time, a warm-up, a seek) shows through;
//   2. the frames every 1/60 s before TIME, back over the longest life of a particle of any emitter,
//      are stepped: the older ones only move the particles (demo_segment_particles), the last
//      demo_prepare_full_frames are drawn in full, so the frame copy holds what it would hold;
//   3. the caller draws TIME itself with DRAWSEGMENT.
// Steps that would fall before 0 are left out, as the demo starts there.
#pragma once
#include <stdint.h>

#include <vector>

// The rate of the frames before the picture: a frame every 1/60 s, the display rate the demo meets.
constexpr int32_t demo_prepare_fps = 60;
// The last frames before the picture drawn in full: the frame copy's picture, the copy inside its
// monitor and the copy inside that one.
constexpr int32_t demo_prepare_full_frames = 3;
// The most frames stepped before a picture (10 s): a particle that never dies, as a file may ask,
// would otherwise take the whole sequence along.
constexpr int32_t demo_prepare_most_frames = 10 * demo_prepare_fps;

// The frames a particle of the loaded scenes lives at most (its emitter's power over its loss per
// frame, rounded up), at most demo_prepare_most_frames.
int32_t demo_particle_life_frames();
// The times of the frames stepped before TIME, oldest first: TIME less k/60 s rounded to the
// millisecond, for k from the longest particle life down to 1, none below 0.
std::vector<int32_t> demo_prepare_times(int32_t time);
// Step 1 of the rule alone: pools empty, their random source as at the start, the frame copy black.
// Draws into the current draw buffer (which the next frame clears).
void demo_prepare_reset();
// Steps 1 and 2: after it, DRAWSEGMENT(TIME) draws the picture of TIME. Needs the loaded slots and the
// current context; draws into the current draw buffer, which is neither shown nor swapped.
void demo_prepare_frame(int32_t time);
