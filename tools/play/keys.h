// The player's keys: what each does to the clock, and what the window has to do about it.
#pragma once

struct play_key_effect {
  bool handled = false;     // the key means something to the player
  bool quit = false;        // Escape, Q
  bool moved = false;       // the clock jumped: the picture must be drawn again even when paused
  bool fullscreen = false;  // F: switch between the window and the full screen
  bool timeline = false;    // T: show or hide the timeline
};

// Applies the key SYM (an SDL key code) with Shift held or not.
play_key_effect play_key(int sym, bool shift);
