// What the parts of the Win32 subset's windowing share: the records behind the window and device
// context handles, and the state of the one thread that calls them. Each part lives in its own file:
// window.cpp (classes, windows, focus, cursor), display_mode.cpp, pixel_format.cpp (device contexts and
// pixel formats), wgl_context.cpp (contexts and buffer swap) and messages.cpp (SDL's events for the
// message queue, message_queue.cpp).
#pragma once
#include <windows.h>

#include <SDL.h>

#include "message_queue.h"

#include <set>
#include <string>
#include <vector>

struct HDC__ {
  HWND wnd;
};

struct HWND__ {
  SDL_Window* sdl = nullptr;
  WNDPROC proc = nullptr;
  std::string title;
  DWORD style = 0;
  int x = 0, y = 0, w = 0, h = 0;
  bool visible = false;
  int pixel_format = 0;  // 0 until SetPixelFormat
  HDC__ dc{};            // the window's own device context (CS_OWNDC)
};

namespace w32 {

// window.cpp
extern std::set<HWND> windows;
extern HWND focus;      // the foreground window
extern int cursor_count;  // Windows' display counter of the cursor
// Starts SDL's video once, on an X11 or Wayland display (or the driver SDL_VIDEODRIVER names).
bool video_ready();
// Sets the software rasteriser's thread count unless the user has (rasteriser_threads.cpp).
void choose_rasteriser_threads();
bool live(HWND wnd);
HWND window_of_id(Uint32 id);
bool make_sdl_window(HWND w);
// Writes why SDL refused WHAT to standard error ("win32: WHAT: SDL's reason"): the Win32 calls only
// return 0, and a window or context that cannot be made otherwise leaves no trace of the cause.
void report_sdl_failure(const char* what);

// display_mode.cpp: shows W full screen in the set mode when it covers the mode, else windowed.
void apply_mode(HWND w);

// pixel_format.cpp: the formats handed out by ChoosePixelFormat, index - 1.
extern std::vector<PIXELFORMATDESCRIPTOR> formats;

// wgl_context.cpp: makes no context current when the current one draws to WND.
void release_context_of(HWND wnd);

// message_queue.cpp
using message_queue::drop_messages;
using message_queue::post;

}  // namespace w32
