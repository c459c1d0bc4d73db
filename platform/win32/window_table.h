// The windows of the Win32 subset as every side keeps them: the records behind the window and device
// context handles, the registered classes, the live windows, the foreground window, the cursor's
// display counter and the pixel formats handed out (window_table.cpp, with the window, device context
// and pixel format calls). What a window is in
// the window system is the side's: its part of the record (struct window_side, in the side's
// window_side.h) and the few functions below that each side defines (sdl/window.cpp, web/window.cpp).
#pragma once
#include <windows.h>

#include <set>
#include <string>
#include <vector>

#include "window_side.h"

struct HDC__ {
  HWND wnd;
};

struct HWND__ {
  WNDPROC proc = nullptr;
  std::string title;
  DWORD style = 0;
  int x = 0, y = 0, w = 0, h = 0;
  bool visible = false;
  int pixel_format = 0;  // 0 until SetPixelFormat
  HDC__ dc{};            // the window's own device context (CS_OWNDC)
  window_side side;      // the window in the side's window system
};

namespace window_table {

extern std::set<HWND> windows;
extern HWND focus;        // the foreground window
extern int cursor_count;  // Windows' display counter of the cursor

// The formats handed out by ChoosePixelFormat, index - 1.
extern std::vector<PIXELFORMATDESCRIPTOR> formats;

// Whether WND names a window that exists.
bool live(HWND wnd);

// Defined by each side:
// Whether windows can be made now (the window system is there); false after saying why.
bool system_ready();
// Gives W, a new window with its fields set, its place in the window system; false when refused.
bool system_create(HWND w);
// Takes W out of the window system; it is no longer in the table.
void system_destroy(HWND w);
// Shows or hides W as its visible field says.
void system_show(HWND w);
// Raises W and gives it the keyboard.
void system_raise(HWND w);
// Hides the cursor over the program's windows, or shows it.
void system_hide_cursor(bool hidden);
// The closest format to ASKED (an RGBA format for OpenGL) that the side's GL gives a window.
PIXELFORMATDESCRIPTOR system_closest_format(const PIXELFORMATDESCRIPTOR& asked);
// Gives W the buffers of its pixel format, just set; false when refused.
bool system_set_format(HWND w);
// Makes no context current when the current one draws to WND.
void release_context_of(HWND wnd);

}  // namespace window_table
