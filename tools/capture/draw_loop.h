// The capture's drawing thread: the range's first frame prepared, then every frame (and sub-frame) of the
// range drawn, read back and handed to the pipeline.
#pragma once
#include <signal.h>

#include "tools/capture/capture.h"
#include "tools/capture/pipeline.h"

// Prepares the range's first frame as every tool prepares a time (demo/prepare.h: particles and the
// frame copy as in the running demo); the frames after it follow at the capture's rate.
void capture_prepare_first_frame(const capture_options& options);

// Draws the range's pictures into the off-screen target and reads each back (BGR when the writer takes
// that order) into a picture of PIPELINE, a few reads in flight. Ends early once the pipeline stops
// or STOPS is set: from 1 after the frame in hand, from 2 at once, without the reads still in flight.
void capture_draw_frames(const capture_options& options, capture_pipeline& pipeline, bool bgr,
                         const volatile sig_atomic_t& stops);
