// The program's start-up, shared by the program entry and the tools and benchmarks that draw the
// sequence: units, subsystems, window and context, extensions, texture manager, beat offsets, sound
// device, every scene, camera path, particle pool, frame-buffer texture and overlay, the music
// registered (not started), and the GL state of the sequence. Ends the program when the window or its
// context cannot be made, or an overlay cannot be read.
#pragma once

void DEMOSTARTUP();
