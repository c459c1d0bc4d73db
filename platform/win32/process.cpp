// The process calls of the Win32 subset that every side keeps alike: process exit, the performance
// counter and the current directory.
#include <windows.h>

#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

#include "path_open.h"

extern "C" void ExitProcess(UINT code) {
  fflush(stdout);
  fflush(stderr);
  // In the browser Emscripten's exit runs the C library's handlers and tells the page the code.
  exit(static_cast<int>(code & 0xFF));
}

// The counter runs in nanoseconds of the monotonic clock (the page's performance.now() in a browser).
extern "C" BOOL QueryPerformanceCounter(LARGE_INTEGER* count) {
  if (!count) return FALSE;
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  count->QuadPart = static_cast<int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
  return TRUE;
}

extern "C" BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency) {
  if (!frequency) return FALSE;
  frequency->QuadPart = 1000000000;
  return TRUE;
}

extern "C" BOOL SetCurrentDirectoryA(LPCSTR path) {
  if (!path) return FALSE;
  return chdir(path_resolve(path).c_str()) == 0;
}
