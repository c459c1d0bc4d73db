// What the parts of the Win32 subset's web side share. A window is the page's canvas ("#canvas"); its
// OpenGL context is a WebGL 1 context on it, through which the portable GL draws. Each part lives in its
// own file: window.cpp (the canvas for the window table, window_table.cpp; the display mode),
// context.cpp (pixel formats, contexts, buffer swap) and messages.cpp (the page's key and close events
// for the message queue, message_queue.cpp).
#pragma once
#include <windows.h>

#include <emscripten/html5.h>

#include "message_queue.h"
#include "window_table.h"

// The canvas every window draws to.
#define WEB_CANVAS "#canvas"

struct HGLRC__ {
  EMSCRIPTEN_WEBGL_CONTEXT_HANDLE webgl = 0;
  HWND wnd = nullptr;
};

namespace web {

using namespace window_table;

// message_queue.cpp
using message_queue::drop_messages;
using message_queue::post;

// messages.cpp
// Starts listening to the page's keys (once).
void listen_to_page();

}  // namespace web
