// The program's start-up, shared by the program entry and the tools and benchmarks that draw the
// sequence: units, subsystems, window and context, extensions, texture manager, beat offsets, sound
// device, every scene, camera path, particle pool, frame-buffer texture and overlay, the music
// registered (not started), and the GL state of the sequence. Ends the program when the window or its
// context cannot be made, or an overlay cannot be read. Last, every segment is drawn once into the
// current draw buffer and cleared again (demo/warmup.h), so the sequence meets no first-use stall.
//
// OPEN_WINDOW makes the window and its current OpenGL context: the demo's own full-screen window by
// default; the player and the capture hand in their own (a normal window, a hidden one) and draw into an
// 800x600 off-screen target, so the sequence is drawn at the same size everywhere.
#pragma once

#include "demo/window.h"

void demo_startup(bool (*open_window)() = OPENDEMOWINDOW);
// All of demo_startup but the warm-up drawing: what the program would start with without it.
void demo_startup_load(bool (*open_window)() = OPENDEMOWINDOW);

// Stops the sound output and closes the window, once; later calls do nothing. The program runs it
// before it ends, and demo_startup hands it to the exit registry, so that every end after start-up
// (a fatal one included) runs it before the stop procedures.
void demo_shutdown();
