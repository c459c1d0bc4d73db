// The windows of the Win32 subset on SDL2: the SDL side of the window table (window_table.cpp), which
// holds the classes, the windows, the focus and the cursor's counter. Everything runs on the main
// thread, as the callers do.
#include <stdio.h>
#include <stdlib.h>

#include "gl_portable_sdl.h"
#include "window_internal.h"
#include "x11_visual.h"

namespace w32 {

namespace {

void shutdown_video() {
  // Windows restores a temporary display mode when the process ends; SDL does it when video stops.
  if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace

void report_sdl_failure(const char* what) {
  fprintf(stderr, "win32: %s: %s\n", what, SDL_GetError());
  fflush(stderr);
}

bool video_ready() {
  if (SDL_WasInit(SDL_INIT_VIDEO)) return true;
  // A terminating signal ends the process as it would on Windows, rather than becoming an event.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  choose_rasteriser_threads();
  // Windows need a display: an X11 or Wayland one, unless SDL_VIDEODRIVER names another driver. SDL
  // would otherwise fall back to drivers that draw where nobody sees it.
  bool ok = false, tried = false;
  const char* forced = SDL_getenv("SDL_VIDEODRIVER");
  if (forced && *forced) {
    tried = true;
    ok = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
  } else {
    const char* drivers[][2] = {{"x11", "DISPLAY"}, {"wayland", "WAYLAND_DISPLAY"}};
    for (const auto& d : drivers) {
      const char* env = SDL_getenv(d[1]);
      if (!env || !*env) continue;
      SDL_SetHint(SDL_HINT_VIDEODRIVER, d[0]);
      tried = true;
      if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {
        ok = true;
        break;
      }
    }
  }
  if (!ok) {
    if (tried) report_sdl_failure("the display could not be opened");
    else fprintf(stderr, "win32: no display: neither DISPLAY nor WAYLAND_DISPLAY is set\n");
    return false;
  }
  static bool registered = false;
  if (!registered) {
    registered = true;
    atexit(shutdown_video);
  }
  return true;
}

static HWND window_of(SDL_Window* sdl) {
  for (HWND w : windows)
    if (w->side.sdl == sdl) return w;
  return nullptr;
}

HWND window_of_id(Uint32 id) { return window_of(SDL_GetWindowFromID(id)); }

// Makes the SDL window of W with the GL attributes of its pixel format (or SDL's defaults before one is
// set): X11 binds the visual when a window is created, so a window gets a new SDL window when its
// pixel format is set.
bool make_sdl_window(HWND w) {
  if (w->pixel_format > 0) {
    const PIXELFORMATDESCRIPTOR& p = formats[w->pixel_format - 1];
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, (p.dwFlags & PFD_DOUBLEBUFFER) ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, p.cRedBits);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, p.cGreenBits);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, p.cBlueBits);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, p.cAlphaBits);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, p.cDepthBits);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, p.cStencilBits);
    SDL_GL_SetAttribute(SDL_GL_ACCUM_RED_SIZE, p.cAccumRedBits);
    SDL_GL_SetAttribute(SDL_GL_ACCUM_GREEN_SIZE, p.cAccumGreenBits);
    SDL_GL_SetAttribute(SDL_GL_ACCUM_BLUE_SIZE, p.cAccumBlueBits);
    SDL_GL_SetAttribute(SDL_GL_ACCUM_ALPHA_SIZE, p.cAccumAlphaBits);
    SDL_GL_SetAttribute(SDL_GL_STEREO, (p.dwFlags & PFD_STEREO) ? 1 : 0);
    // A compatibility context of any version for the program's OpenGL 1.x, or an OpenGL ES 2.0 context
    // for the portable GL (VYR_GL=portable) that then stands in for it.
    gl_portable_sdl_context_attributes();
  }
  Uint32 flags = SDL_WINDOW_OPENGL | (w->visible ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN);
  if (w->style & WS_POPUP) flags |= SDL_WINDOW_BORDERLESS;
  // On X11 the visual decides the buffers: take one that has exactly those of the pixel format.
  unsigned long visual = 0;
  const char* driver = SDL_GetCurrentVideoDriver();
  if (w->pixel_format > 0 && driver && SDL_strcmp(driver, "x11") == 0)
    visual = x11_exact_visual(formats[w->pixel_format - 1]);
  if (visual) SDL_SetHint(SDL_HINT_VIDEO_X11_WINDOW_VISUALID, std::to_string(visual).c_str());
  SDL_Window* sdl = SDL_CreateWindow(w->title.c_str(), w->x, w->y, w->w, w->h, flags);
  if (visual) SDL_SetHint(SDL_HINT_VIDEO_X11_WINDOW_VISUALID, "");
  if (!sdl) {
    report_sdl_failure("the window could not be made");
    return false;
  }
  if (w->side.sdl) SDL_DestroyWindow(w->side.sdl);
  w->side.sdl = sdl;
  apply_mode(w);
  if (focus == w) SDL_RaiseWindow(sdl);
  if (cursor_count < 0) SDL_ShowCursor(SDL_DISABLE);
  return true;
}

}  // namespace w32

namespace window_table {

bool system_ready() { return w32::video_ready(); }

bool system_create(HWND w) { return w32::make_sdl_window(w); }

void system_destroy(HWND w) {
  if (w->side.sdl) SDL_DestroyWindow(w->side.sdl);
}

void system_show(HWND w) {
  if (w->visible) SDL_ShowWindow(w->side.sdl);
  else SDL_HideWindow(w->side.sdl);
}

void system_raise(HWND w) { SDL_RaiseWindow(w->side.sdl); }

void system_hide_cursor(bool hidden) {
  if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_ShowCursor(hidden ? SDL_DISABLE : SDL_ENABLE);
}

}  // namespace window_table
