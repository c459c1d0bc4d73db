// Message box and Sleep of the Win32 subset in a browser (the calls every side shares: process.cpp at
// the subset's top).
#include <emscripten/emscripten.h>
#include <stdio.h>
#include <stdlib.h>

#include "web_window.h"

// The text goes to the console and to the page, which shows it in its message area.
extern "C" int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
  fprintf(stderr, "%s: %s\n", caption ? caption : "", text ? text : "");
  fflush(stderr);
  EM_ASM({ if (Module.onMessageBox) Module.onMessageBox(UTF8ToString($0), UTF8ToString($1)); },
         caption ? caption : "", text ? text : "");
  return IDOK;
}

// A page cannot give up its time slice in the middle of a call: Sleep(0) returns at once (the frame
// loop hands control to the browser at the buffer swap), and a longer wait is a wait on the clock.
extern "C" void Sleep(DWORD ms) {
  const double until = emscripten_get_now() + ms;
  while (ms && emscripten_get_now() < until) {
  }
}
