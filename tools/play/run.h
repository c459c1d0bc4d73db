// The player's window and frames: from the start-up to the end of playback.
#pragma once
#include <signal.h>

#include <string>

#include "tools/play/play.h"

// A window someone can see needs a display; SDL would otherwise fall back to a driver that shows
// nothing, and the player would play to its end unseen. False with REASON when there is none.
bool play_display_available(std::string& reason);

// Starts the demo in the player's window as OPTIONS ask and plays until the sequence ends, the window
// closes, a quit key or INTERRUPTED; then stops the sound and closes the window. Returns the exit
// code (tool_exit_failed when the off-screen target or --watch cannot start).
int play_run(const play_options& options, volatile sig_atomic_t& interrupted);
