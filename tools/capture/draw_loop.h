// The capture's drawing thread: the frames before the range, then every frame (and sub-frame) of the
// range drawn, read back and handed to the pipeline.
#pragma once
#include <signal.h>

#include "tools/capture/capture.h"
#include "tools/capture/pipeline.h"

// Draws the frames of the second before the range without keeping them, so particles have built up at
// the first frame as in the running demo.
void capture_preroll(const capture_options& options);

// Draws the range's pictures into the off-screen target and reads each back (BGR when the writer takes
// that order) into a picture of PIPELINE, a few reads in flight. Ends early once the pipeline stops
// or STOPS is set: from 1 after the frame in hand, from 2 at once, without the reads still in flight.
void capture_draw_frames(const capture_options& options, capture_pipeline& pipeline, bool bgr,
                         const volatile sig_atomic_t& stops);
