// Message box, process exit, counter, current directory and Sleep of the Win32 subset in a browser.
#include <emscripten/emscripten.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include "path_open.h"
#include "web_window.h"

// The text goes to the console and to the page, which shows it in its message area.
extern "C" int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
  fprintf(stderr, "%s: %s\n", caption ? caption : "", text ? text : "");
  fflush(stderr);
  EM_ASM({ if (Module.onMessageBox) Module.onMessageBox(UTF8ToString($0), UTF8ToString($1)); },
         caption ? caption : "", text ? text : "");
  return IDOK;
}

// The program ends: Emscripten's exit runs the C library's handlers and tells the page the code.
extern "C" void ExitProcess(UINT code) {
  fflush(stdout);
  fflush(stderr);
  exit(static_cast<int>(code & 0xFF));
}

// The counter runs in microseconds of the page's monotonic clock.
extern "C" BOOL QueryPerformanceCounter(LARGE_INTEGER* count) {
  if (!count) return FALSE;
  count->QuadPart = static_cast<int64_t>(emscripten_get_now() * 1000.0);
  return TRUE;
}

extern "C" BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency) {
  if (!frequency) return FALSE;
  frequency->QuadPart = 1000000;
  return TRUE;
}

extern "C" BOOL SetCurrentDirectoryA(LPCSTR path) {
  if (!path) return FALSE;
  return chdir(path_resolve(path).c_str()) == 0;
}

// A page cannot give up its time slice in the middle of a call: Sleep(0) returns at once (the frame
// loop hands control to the browser at the buffer swap), and a longer wait is a wait on the clock.
extern "C" void Sleep(DWORD ms) {
  const double until = emscripten_get_now() + ms;
  while (ms && emscripten_get_now() < until) {
  }
}
