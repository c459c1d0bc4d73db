// The start-up warm-up: before the music starts, every segment is drawn at a set of times into the back
// buffer, which is cleared again and never shown. A software rasteriser generates code for each
// combination of render state the first time it draws with it (a GPU driver compiles shader variants
// the same way); drawn here, that work is done before the sequence instead of as a stalled frame in it.
// Everything the drawing changes is put back: the GL state, the scene records, the particle pools and
// their random source, the engine's camera and counters. It logs nothing.
#pragma once
#include <stdint.h>

#include <vector>

// The times the warm-up draws: spread over every segment, with the moments that bring their own state
// (segment 3's alternative objects and particle bursts, the beats' overlays).
std::vector<int32_t> demo_warm_up_times();
// Draws the frames of demo_warm_up_times and restores everything; needs the loaded slots and the context.
void demo_warm_up();
