// The X server's side of the current GL window.
#include "tools/player_x11.h"

#include <SDL.h>
#include <SDL_syswm.h>

namespace {

// Finds the X11 display and window behind the current GL context, then asks or resizes through
// Xlib directly; without such a window both calls return false before reaching Xlib.
bool window_info(SDL_SysWMinfo& info) {
  // SDL reads the version to learn the struct's layout, so it is set before the query.
  SDL_VERSION(&info.version);
  SDL_Window* window = SDL_GL_GetCurrentWindow();
  return window && SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11;
}

}  // namespace

// On false, w and h keep their old values.
bool x_window_size(int& w, int& h) {
  SDL_SysWMinfo info;
  if (!window_info(info)) return false;
  XWindowAttributes a;
  if (!XGetWindowAttributes(info.info.x11.display, info.info.x11.window, &a)) return false;
  w = a.width;
  h = a.height;
  return true;
}

bool x_resize_window(int w, int h) {
  SDL_SysWMinfo info;
  if (!window_info(info)) return false;
  XResizeWindow(info.info.x11.display, info.info.x11.window, static_cast<unsigned>(w), static_cast<unsigned>(h));
  // XResizeWindow only queues the request; False leaves the resulting events in the queue for SDL
  // to read.
  XSync(info.info.x11.display, False);
  return true;
}
