// The window part of the Win32 subset on SDL2: classes, windows, the display mode, device contexts,
// pixel formats, WGL contexts and the thread's message queue. Everything runs on the main thread, as
// the callers do. See README.md for what each call keeps of its Windows meaning.
#include <windows.h>

#include <SDL.h>
#include <sched.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include <algorithm>
#include <deque>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "x11_visual.h"

struct HDC__ {
  HWND wnd;
};

struct HWND__ {
  SDL_Window* sdl = nullptr;
  WNDPROC proc = nullptr;
  std::string title;
  DWORD style = 0;
  int x = 0, y = 0, w = 0, h = 0;
  bool visible = false;
  int pixel_format = 0;  // 0 until SetPixelFormat
  HDC__ dc{};            // the window's own device context (CS_OWNDC)
};

struct HGLRC__ {
  SDL_GLContext ctx = nullptr;
  HWND wnd = nullptr;  // the window whose pixel format the context was made for
};

namespace {

std::map<std::string, WNDCLASSA> classes;
std::set<HWND> windows;
std::deque<MSG> queue;
std::vector<PIXELFORMATDESCRIPTOR> formats;  // formats handed out by ChoosePixelFormat, index - 1
bool quit_posted = false;
int quit_code = 0;
int cursor_count = 0;
HWND focus = nullptr;
HGLRC current_rc = nullptr;
HDC current_dc = nullptr;
// The display mode set by ChangeDisplaySettingsA, applied to full-screen-sized popup windows.
bool mode_set = false;
SDL_DisplayMode mode{};

void shutdown_video() {
  // Windows restores a temporary display mode when the process ends; SDL does it when video stops.
  if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool video_ready() {
  if (SDL_WasInit(SDL_INIT_VIDEO)) return true;
  // A terminating signal ends the process as it would on Windows, rather than becoming an event.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // Windows need a display: an X11 or Wayland one, unless SDL_VIDEODRIVER names another driver. SDL
  // would otherwise fall back to drivers that draw where nobody sees it.
  bool ok = false;
  const char* forced = SDL_getenv("SDL_VIDEODRIVER");
  if (forced && *forced) {
    ok = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
  } else {
    const char* drivers[][2] = {{"x11", "DISPLAY"}, {"wayland", "WAYLAND_DISPLAY"}};
    for (const auto& d : drivers) {
      const char* env = SDL_getenv(d[1]);
      if (!env || !*env) continue;
      SDL_SetHint(SDL_HINT_VIDEODRIVER, d[0]);
      if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {
        ok = true;
        break;
      }
    }
  }
  if (!ok) return false;
  static bool registered = false;
  if (!registered) {
    registered = true;
    atexit(shutdown_video);
  }
  return true;
}

bool live(HWND wnd) { return wnd && windows.count(wnd) != 0; }

HWND window_of(SDL_Window* sdl) {
  for (HWND w : windows)
    if (w->sdl == sdl) return w;
  return nullptr;
}

HWND window_of_id(Uint32 id) { return window_of(SDL_GetWindowFromID(id)); }

// A popup window at the origin with the size of the set mode covers the screen: it is shown full
// screen in that mode.
bool covers_mode(HWND w) {
  return mode_set && (w->style & WS_POPUP) && w->x == 0 && w->y == 0 && w->w == mode.w && w->h == mode.h;
}

void apply_mode(HWND w) {
  if (!w->sdl) return;
  if (covers_mode(w)) {
    SDL_SetWindowDisplayMode(w->sdl, &mode);
    SDL_SetWindowFullscreen(w->sdl, SDL_WINDOW_FULLSCREEN);
  } else {
    SDL_SetWindowFullscreen(w->sdl, 0);
  }
}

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
    // A compatibility context of any version: the program uses OpenGL 1.x.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, 0);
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
  if (!sdl) return false;
  if (w->sdl) SDL_DestroyWindow(w->sdl);
  w->sdl = sdl;
  apply_mode(w);
  if (focus == w) SDL_RaiseWindow(sdl);
  if (cursor_count < 0) SDL_ShowCursor(SDL_DISABLE);
  return true;
}

// Windows' virtual key of an SDL key; 0 for keys the subset does not name.
WPARAM virtual_key(SDL_Keycode k) {
  if (k >= SDLK_a && k <= SDLK_z) return 'A' + (k - SDLK_a);
  if (k >= SDLK_0 && k <= SDLK_9) return '0' + (k - SDLK_0);
  if (k >= SDLK_F1 && k <= SDLK_F12) return VK_F1 + (k - SDLK_F1);
  switch (k) {
    case SDLK_ESCAPE: return VK_ESCAPE;
    case SDLK_RETURN: return VK_RETURN;
    case SDLK_BACKSPACE: return VK_BACK;
    case SDLK_TAB: return VK_TAB;
    case SDLK_SPACE: return VK_SPACE;
    case SDLK_LEFT: return VK_LEFT;
    case SDLK_UP: return VK_UP;
    case SDLK_RIGHT: return VK_RIGHT;
    case SDLK_DOWN: return VK_DOWN;
    case SDLK_LSHIFT: case SDLK_RSHIFT: return VK_SHIFT;
    case SDLK_LCTRL: case SDLK_RCTRL: return VK_CONTROL;
    case SDLK_LALT: case SDLK_RALT: return VK_MENU;
    default: return 0;
  }
}

void post(HWND wnd, UINT message, WPARAM w, LPARAM l) {
  MSG m{};
  m.hwnd = wnd;
  m.message = message;
  m.wParam = w;
  m.lParam = l;
  m.time = SDL_WasInit(SDL_INIT_TIMER) ? SDL_GetTicks() : 0;
  queue.push_back(m);
}

// Moves what the window system reported into the thread's queue as window messages.
void pump_events() {
  if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_WINDOWEVENT: {
        HWND w = window_of_id(e.window.windowID);
        if (!w) break;
        if (e.window.event == SDL_WINDOWEVENT_CLOSE) post(w, WM_CLOSE, 0, 0);
        else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) focus = w;
        break;
      }
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        HWND w = window_of_id(e.key.windowID);
        if (!w) w = focus;
        WPARAM vk = virtual_key(e.key.keysym.sym);
        if (!w || !vk) break;
        // Repeat count 1, the scan code in bits 16-23, the previous key state in bit 30, the
        // transition state in bit 31.
        LPARAM lp = 1 | (static_cast<LPARAM>(e.key.keysym.scancode & 0xFF) << 16);
        if (e.key.repeat) lp |= 1L << 30;
        if (e.type == SDL_KEYUP) lp |= (1L << 30) | (1L << 31);
        post(w, e.type == SDL_KEYDOWN ? WM_KEYDOWN : WM_KEYUP, vk, lp);
        break;
      }
      default:
        break;  // SDL_QUIT follows a window's close request, which became WM_CLOSE already
    }
  }
}

bool matches(const MSG& m, HWND wnd, UINT lo, UINT hi) {
  if (wnd == reinterpret_cast<HWND>(-1)) {
    if (m.hwnd) return false;
  } else if (wnd && m.hwnd != wnd) {
    return false;
  }
  if (lo == 0 && hi == 0) return true;
  return m.message >= lo && m.message <= hi;
}

}  // namespace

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
  if (current_dc == &wnd->dc) {
    SDL_GL_MakeCurrent(wnd->sdl, nullptr);
    current_dc = nullptr;
    current_rc = nullptr;
  }
  if (wnd->sdl) SDL_DestroyWindow(wnd->sdl);
  queue.erase(std::remove_if(queue.begin(), queue.end(), [wnd](const MSG& m) { return m.hwnd == wnd; }),
              queue.end());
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

LONG ChangeDisplaySettingsA(DEVMODEA* dm, DWORD flags) {
  if (!video_ready()) return DISP_CHANGE_FAILED;
  if (!dm) {
    // Back to the desktop's own mode.
    mode_set = false;
    for (HWND w : windows) apply_mode(w);
    return DISP_CHANGE_SUCCESSFUL;
  }
  if (dm->dmSize < offsetof(DEVMODEA, dmICMMethod)) return DISP_CHANGE_BADPARAM;
  SDL_DisplayMode want{};
  SDL_GetDesktopDisplayMode(0, &want);
  int bpp = 0;
  if (dm->dmFields & DM_PELSWIDTH) want.w = static_cast<int>(dm->dmPelsWidth);
  if (dm->dmFields & DM_PELSHEIGHT) want.h = static_cast<int>(dm->dmPelsHeight);
  if (dm->dmFields & DM_BITSPERPEL) bpp = static_cast<int>(dm->dmBitsPerPel);
  want.refresh_rate = (dm->dmFields & DM_DISPLAYFREQUENCY) ? static_cast<int>(dm->dmDisplayFrequency) : 0;
  // Only a mode the display really offers, in the size asked for: else nothing changes.
  SDL_DisplayMode got{};
  if (!SDL_GetClosestDisplayMode(0, &want, &got) || got.w != want.w || got.h != want.h)
    return DISP_CHANGE_BADMODE;
  if (bpp && static_cast<int>(SDL_BYTESPERPIXEL(got.format)) * 8 != bpp && static_cast<int>(SDL_BITSPERPIXEL(got.format)) != bpp)
    return DISP_CHANGE_BADMODE;
  if (flags & CDS_TEST) return DISP_CHANGE_SUCCESSFUL;
  mode = got;
  mode_set = true;
  for (HWND w : windows) apply_mode(w);
  return DISP_CHANGE_SUCCESSFUL;
}

HDC GetDC(HWND wnd) { return live(wnd) ? &wnd->dc : nullptr; }

int ReleaseDC(HWND wnd, HDC dc) { return live(wnd) && dc == &wnd->dc ? 1 : 0; }

int ChoosePixelFormat(HDC dc, const PIXELFORMATDESCRIPTOR* pfd) {
  if (!dc || !live(dc->wnd) || !pfd) return 0;
  if (pfd->iPixelType != PFD_TYPE_RGBA || !(pfd->dwFlags & PFD_SUPPORT_OPENGL)) return 0;
  // The closest format the GL offers: 8 bits per colour channel, alpha only when asked for, depth and
  // stencil as asked (within what drivers provide), no accumulation buffer unless asked.
  PIXELFORMATDESCRIPTOR p{};
  p.nSize = sizeof p;
  p.nVersion = 1;
  p.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | (pfd->dwFlags & (PFD_DOUBLEBUFFER | PFD_STEREO));
  p.iPixelType = PFD_TYPE_RGBA;
  p.cRedBits = p.cGreenBits = p.cBlueBits = 8;
  p.cRedShift = 16;
  p.cGreenShift = 8;
  p.cBlueShift = 0;
  p.cAlphaBits = pfd->cAlphaBits ? 8 : 0;
  p.cAlphaShift = pfd->cAlphaBits ? 24 : 0;
  p.cColorBits = 32;
  p.cDepthBits = pfd->cDepthBits == 0 ? 0 : (pfd->cDepthBits <= 16 ? 16 : 24);
  p.cStencilBits = pfd->cStencilBits ? 8 : 0;
  if (pfd->cAccumBits) {
    p.cAccumBits = 64;
    p.cAccumRedBits = p.cAccumGreenBits = p.cAccumBlueBits = p.cAccumAlphaBits = 16;
  }
  p.iLayerType = PFD_MAIN_PLANE;
  for (size_t i = 0; i < formats.size(); ++i)
    if (memcmp(&formats[i], &p, sizeof p) == 0) return static_cast<int>(i + 1);
  formats.push_back(p);
  return static_cast<int>(formats.size());
}

int DescribePixelFormat(HDC dc, int format, UINT bytes, PIXELFORMATDESCRIPTOR* pfd) {
  if (format < 1 || format > static_cast<int>(formats.size())) return 0;
  if (pfd && bytes >= sizeof *pfd) *pfd = formats[format - 1];
  return static_cast<int>(formats.size());
}

BOOL SetPixelFormat(HDC dc, int format, const PIXELFORMATDESCRIPTOR* pfd) {
  if (!dc || !live(dc->wnd)) return FALSE;
  if (format < 1 || format > static_cast<int>(formats.size())) return FALSE;
  HWND w = dc->wnd;
  if (w->pixel_format != 0) return w->pixel_format == format;  // set once per window
  w->pixel_format = format;
  if (!make_sdl_window(w)) {
    w->pixel_format = 0;
    return FALSE;
  }
  return TRUE;
}

int GetPixelFormat(HDC dc) { return dc && live(dc->wnd) ? dc->wnd->pixel_format : 0; }

HGLRC wglCreateContext(HDC dc) {
  if (!dc || !live(dc->wnd) || dc->wnd->pixel_format == 0) return nullptr;
  SDL_Window* prev_win = SDL_GL_GetCurrentWindow();
  SDL_GLContext prev_ctx = SDL_GL_GetCurrentContext();
  SDL_GLContext ctx = SDL_GL_CreateContext(dc->wnd->sdl);
  if (!ctx) return nullptr;
  // Creating a context does not make it current.
  SDL_GL_MakeCurrent(prev_win, prev_ctx);
  HGLRC rc = new HGLRC__;
  rc->ctx = ctx;
  rc->wnd = dc->wnd;
  return rc;
}

BOOL wglMakeCurrent(HDC dc, HGLRC rc) {
  if (!rc) {
    if (current_dc && live(current_dc->wnd)) SDL_GL_MakeCurrent(current_dc->wnd->sdl, nullptr);
    else SDL_GL_MakeCurrent(SDL_GL_GetCurrentWindow(), nullptr);
    current_dc = nullptr;
    current_rc = nullptr;
    return TRUE;
  }
  if (!dc || !live(dc->wnd) || dc->wnd->pixel_format == 0) return FALSE;
  if (SDL_GL_MakeCurrent(dc->wnd->sdl, rc->ctx) != 0) return FALSE;
  current_dc = dc;
  current_rc = rc;
  return TRUE;
}

BOOL wglDeleteContext(HGLRC rc) {
  if (!rc) return FALSE;
  if (current_rc == rc) wglMakeCurrent(nullptr, nullptr);
  SDL_GL_DeleteContext(rc->ctx);
  delete rc;
  return TRUE;
}

HGLRC wglGetCurrentContext(void) { return current_rc; }

BOOL SwapBuffers(HDC dc) {
  if (!dc || !live(dc->wnd) || !dc->wnd->sdl) return FALSE;
  SDL_GL_SwapWindow(dc->wnd->sdl);
  return TRUE;
}

BOOL PeekMessageA(MSG* msg, HWND wnd, UINT filterMin, UINT filterMax, UINT remove) {
  if (!msg) return FALSE;
  pump_events();
  for (auto it = queue.begin(); it != queue.end(); ++it) {
    if (!matches(*it, wnd, filterMin, filterMax)) continue;
    *msg = *it;
    if (remove & PM_REMOVE) queue.erase(it);
    return TRUE;
  }
  // The quit message comes when nothing else is waiting.
  if (quit_posted && (wnd == nullptr || wnd == reinterpret_cast<HWND>(-1)) &&
      ((filterMin == 0 && filterMax == 0) || (WM_QUIT >= filterMin && WM_QUIT <= filterMax))) {
    *msg = MSG{};
    msg->message = WM_QUIT;
    msg->wParam = static_cast<WPARAM>(quit_code);
    if (remove & PM_REMOVE) quit_posted = false;
    return TRUE;
  }
  return FALSE;
}

BOOL TranslateMessage(const MSG* msg) {
  if (!msg || msg->message != WM_KEYDOWN) return FALSE;
  WPARAM vk = msg->wParam;
  WPARAM ch = 0;
  bool shift = SDL_WasInit(SDL_INIT_VIDEO) && (SDL_GetModState() & KMOD_SHIFT);
  if (vk >= 'A' && vk <= 'Z') ch = shift ? vk : vk - 'A' + 'a';
  else if (vk >= '0' && vk <= '9') ch = vk;
  else if (vk == VK_ESCAPE || vk == VK_RETURN || vk == VK_BACK || vk == VK_TAB || vk == VK_SPACE) ch = vk;
  if (!ch) return FALSE;
  // The character is posted to the queue and handled after the key message, as on Windows.
  post(msg->hwnd, WM_CHAR, ch, msg->lParam);
  return TRUE;
}

LRESULT DispatchMessageA(const MSG* msg) {
  if (!msg || !live(msg->hwnd)) return 0;
  return msg->hwnd->proc(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

LRESULT SendMessageA(HWND wnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!live(wnd)) return 0;
  return wnd->proc(wnd, message, wParam, lParam);
}

BOOL PostMessageA(HWND wnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (wnd && !live(wnd)) return FALSE;
  post(wnd, message, wParam, lParam);
  return TRUE;
}

void PostQuitMessage(int exitCode) {
  quit_posted = true;
  quit_code = exitCode;
}

LRESULT DefWindowProcA(HWND wnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CLOSE) DestroyWindow(wnd);
  return 0;
}

void Sleep(DWORD ms) {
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

}  // extern "C"
