// The player's picture of the sequence: drawn into the off-screen target, prepared as every tool
// prepares a time (demo/prepare.h) when it does not follow the picture before on the clock.
#pragma once
#include <stdint.h>

// Draws the sequence's picture at TIME into the target. After a seek, and whenever the player is
// paused (a paused picture drawn again shows the same time, not the frame after it), the frames
// before TIME are prepared first.
void play_draw(int32_t time);
