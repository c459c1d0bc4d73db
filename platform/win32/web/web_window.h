// What the parts of the Win32 subset's web side share: the records behind the window, device context
// and OpenGL context handles. A window is the page's canvas ("#canvas"); its OpenGL context is a WebGL 1
// context on it, through which the portable GL draws. Each part lives in its own file: window.cpp
// (classes, windows, focus, cursor, display mode), context.cpp (pixel formats, contexts, buffer swap)
// and messages.cpp (the page's key and close events for the message queue, message_queue.cpp of
// platform/win32).
#pragma once
#include <windows.h>

#include <emscripten/html5.h>

#include "message_queue.h"

#include <string>

// The canvas every window draws to.
#define WEB_CANVAS "#canvas"

struct HDC__ {
  HWND wnd;
};

struct HWND__ {
  WNDPROC proc = nullptr;
  std::string title;
  DWORD style = 0;
  int w = 0, h = 0;
  bool visible = false;
  int pixel_format = 0;  // 0 until SetPixelFormat
  HDC__ dc{};            // the window's own device context (CS_OWNDC)
};

struct HGLRC__ {
  EMSCRIPTEN_WEBGL_CONTEXT_HANDLE webgl = 0;
  HWND wnd = nullptr;
};

namespace web {

// window.cpp
bool live(HWND wnd);
extern HWND focus;  // the foreground window

// context.cpp: makes no context current when the current one draws to WND.
void release_context_of(HWND wnd);

// message_queue.cpp
using message_queue::drop_messages;
using message_queue::post;

// messages.cpp
// Starts listening to the page's keys (once).
void listen_to_page();

}  // namespace web
