// Message box and Sleep of the Win32 subset on SDL and POSIX (the calls every side shares: process.cpp
// at the subset's top).
#include <windows.h>

#include <SDL.h>
#include <sched.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

namespace {

// A dialog needs a display; without one (or with SDL's dummy video driver) the text goes to standard
// error only, so an unattended run never waits on a click.
bool display_available() {
  const char* drv = getenv("SDL_VIDEODRIVER");
  if (drv && (SDL_strcasecmp(drv, "dummy") == 0 || SDL_strcasecmp(drv, "offscreen") == 0)) return false;
  if (getenv("VYR_NO_DIALOG")) return false;
  return getenv("DISPLAY") || getenv("WAYLAND_DISPLAY");
}

}  // namespace

extern "C" int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
  fprintf(stderr, "%s: %s\n", caption ? caption : "", text ? text : "");
  fflush(stderr);
  if (display_available()) {
    Uint32 flags = (type & MB_ICONERROR) ? SDL_MESSAGEBOX_ERROR : SDL_MESSAGEBOX_INFORMATION;
    SDL_ShowSimpleMessageBox(flags, caption ? caption : "", text ? text : "", nullptr);
  }
  return IDOK;
}

extern "C" void Sleep(DWORD ms) {
  if (ms == 0) {
    sched_yield();
    return;
  }
  struct timespec ts;
  ts.tv_sec = ms / 1000;
  ts.tv_nsec = static_cast<long>(ms % 1000) * 1000000L;
  while (nanosleep(&ts, &ts) != 0) {
  }
}
