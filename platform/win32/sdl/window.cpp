// The windows of the Win32 subset on SDL2: classes, windows, focus and the cursor. Everything runs on
// the main thread, as the callers do. See README.md for what each call keeps of its Windows meaning.
#include <stdio.h>
#include <stdlib.h>

#include <map>

#include "gl_portable_sdl.h"
#include "window_internal.h"
#include "x11_visual.h"

namespace w32 {

std::set<HWND> windows;
HWND focus = nullptr;
int cursor_count = 0;

namespace {

std::map<std::string, WNDCLASSA> classes;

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

bool live(HWND wnd) { return wnd && windows.count(wnd) != 0; }

static HWND window_of(SDL_Window* sdl) {
  for (HWND w : windows)
    if (w->sdl == sdl) return w;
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
  if (w->sdl) SDL_DestroyWindow(w->sdl);
  w->sdl = sdl;
  apply_mode(w);
  if (focus == w) SDL_RaiseWindow(sdl);
  if (cursor_count < 0) SDL_ShowCursor(SDL_DISABLE);
  return true;
}

}  // namespace w32

using namespace w32;

extern "C" {

HINSTANCE GetModuleHandleA(LPCSTR name) {
  static char self;
  return name ? nullptr : reinterpret_cast<HINSTANCE>(&self);
}

ATOM RegisterClassA(const WNDCLASSA* wc) {
  if (!wc || !wc->lpszClassName || !wc->lpfnWndProc) return 0;
  std::string name(wc->lpszClassName);
  if (classes.count(name)) return 0;  // already registered
  classes[name] = *wc;
  return static_cast<ATOM>(0xC000 + classes.size());
}

HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y,
                     int width, int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param) {
  if (!className) return nullptr;
  auto cls = classes.find(className);
  if (cls == classes.end()) return nullptr;
  if (!video_ready()) return nullptr;
  HWND w = new HWND__;
  w->proc = cls->second.lpfnWndProc;
  w->title = windowName ? windowName : "";
  w->style = style;
  w->x = x;
  w->y = y;
  w->w = width > 0 ? width : 1;
  w->h = height > 0 ? height : 1;
  w->visible = (style & WS_VISIBLE) != 0;
  w->dc.wnd = w;
  if (!make_sdl_window(w)) {
    delete w;
    return nullptr;
  }
  windows.insert(w);
  if (w->proc(w, WM_CREATE, 0, 0) == -1) {
    DestroyWindow(w);
    return nullptr;
  }
  if (w->visible) focus = w;
  return w;
}

BOOL DestroyWindow(HWND wnd) {
  if (!live(wnd)) return FALSE;
  // The window procedure sees WM_DESTROY while the window still exists.
  wnd->proc(wnd, WM_DESTROY, 0, 0);
  if (!live(wnd)) return TRUE;  // destroyed from inside its own WM_DESTROY
  windows.erase(wnd);
  release_context_of(wnd);
  if (wnd->sdl) SDL_DestroyWindow(wnd->sdl);
  drop_messages(wnd);
  if (focus == wnd) focus = nullptr;
  delete wnd;
  return TRUE;
}

BOOL IsWindow(HWND wnd) { return live(wnd) ? TRUE : FALSE; }

BOOL ShowWindow(HWND wnd, int cmdShow) {
  if (!live(wnd)) return FALSE;
  BOOL was = wnd->visible ? TRUE : FALSE;
  wnd->visible = cmdShow != SW_HIDE;
  if (wnd->visible) SDL_ShowWindow(wnd->sdl);
  else SDL_HideWindow(wnd->sdl);
  return was;
}

BOOL UpdateWindow(HWND wnd) { return live(wnd) ? TRUE : FALSE; }

HWND SetFocus(HWND wnd) {
  HWND before = live(focus) ? focus : nullptr;
  if (!live(wnd)) return before;
  focus = wnd;
  SDL_RaiseWindow(wnd->sdl);
  return before;
}

HWND GetForegroundWindow(void) { return live(focus) ? focus : nullptr; }

int ShowCursor(BOOL show) {
  cursor_count += show ? 1 : -1;
  if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_ShowCursor(cursor_count >= 0 ? SDL_ENABLE : SDL_DISABLE);
  return cursor_count;
}

}  // extern "C"
