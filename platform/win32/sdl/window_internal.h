// What the parts of the Win32 subset's SDL side share. Each part lives in its own file: window.cpp
// (SDL's windows for the window table, window_table.cpp), display_mode.cpp, pixel_format.cpp (the
// buffers of a pixel format), wgl_context.cpp (contexts and buffer swap) and messages.cpp (SDL's
// events for the message queue, message_queue.cpp).
#pragma once
#include <windows.h>

#include <SDL.h>

#include "message_queue.h"
#include "window_table.h"

namespace w32 {

using namespace window_table;

// window.cpp
// Starts SDL's video once, on an X11 or Wayland display (or the driver SDL_VIDEODRIVER names).
bool video_ready();
// Sets the software rasteriser's thread count unless the user has (rasteriser_threads.cpp).
void choose_rasteriser_threads();
HWND window_of_id(Uint32 id);
bool make_sdl_window(HWND w);
// Writes why SDL refused WHAT to standard error ("win32: WHAT: SDL's reason"): the Win32 calls only
// return 0, and a window or context that cannot be made otherwise leaves no trace of the cause.
void report_sdl_failure(const char* what);

// display_mode.cpp: shows W full screen in the set mode when it covers the mode, else windowed.
void apply_mode(HWND w);

// message_queue.cpp
using message_queue::drop_messages;
using message_queue::post;

}  // namespace w32
