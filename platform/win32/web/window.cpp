// Window classes, windows, focus, cursor and display mode of the Win32 subset in a browser. A window is
// the page's canvas at the window's size; the page scales it to fit with black bars. The display mode
// cannot change in a page: the change reports success and the picture keeps its 800x600 pixels.
#include <emscripten/emscripten.h>

#include <map>
#include <set>
#include <string>

#include "web_window.h"

namespace {

std::map<std::string, WNDCLASSA> classes;
std::set<HWND> windows;
int cursor_count = 0;
int instance_marker;

}  // namespace

namespace web {

HWND focus = nullptr;

bool live(HWND wnd) { return wnd && windows.count(wnd) != 0; }

}  // namespace web

using namespace web;

extern "C" {

HINSTANCE GetModuleHandleA(LPCSTR name) {
  return name ? nullptr : reinterpret_cast<HINSTANCE>(&instance_marker);
}

ATOM RegisterClassA(const WNDCLASSA* wc) {
  if (!wc || !wc->lpszClassName || !wc->lpfnWndProc) return 0;
  if (classes.count(wc->lpszClassName)) return 0;
  classes[wc->lpszClassName] = *wc;
  return static_cast<ATOM>(classes.size());
}

HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y,
                     int width, int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param) {
  if (!className) return nullptr;
  auto c = classes.find(className);
  if (c == classes.end()) return nullptr;
  HWND w = new HWND__;
  w->proc = c->second.lpfnWndProc;
  w->title = windowName ? windowName : "";
  w->style = style;
  w->w = width;
  w->h = height;
  w->dc.wnd = w;
  windows.insert(w);
  emscripten_set_canvas_element_size(WEB_CANVAS, width, height);
  listen_to_page();
  if (w->proc(w, WM_CREATE, 0, 0) == -1) {
    windows.erase(w);
    delete w;
    return nullptr;
  }
  if (style & WS_VISIBLE) {
    w->visible = true;
    focus = w;
  }
  return w;
}

BOOL DestroyWindow(HWND wnd) {
  if (!live(wnd)) return FALSE;
  // The window procedure sees WM_DESTROY while the window still exists.
  wnd->proc(wnd, WM_DESTROY, 0, 0);
  if (!live(wnd)) return TRUE;  // destroyed from inside its own WM_DESTROY
  release_context_of(wnd);
  drop_messages(wnd);
  windows.erase(wnd);
  if (focus == wnd) focus = nullptr;
  delete wnd;
  return TRUE;
}

BOOL IsWindow(HWND wnd) { return live(wnd) ? TRUE : FALSE; }

BOOL ShowWindow(HWND wnd, int cmdShow) {
  if (!live(wnd)) return FALSE;
  bool was = wnd->visible;
  wnd->visible = cmdShow != SW_HIDE;
  return was ? TRUE : FALSE;
}

BOOL UpdateWindow(HWND wnd) { return live(wnd) ? TRUE : FALSE; }

HWND SetFocus(HWND wnd) {
  HWND had = focus;
  if (live(wnd)) focus = wnd;
  return had;
}

HWND GetForegroundWindow(void) { return live(focus) ? focus : nullptr; }

// The page hides the pointer over the canvas while the counter is below 0, as Windows does.
int ShowCursor(BOOL show) {
  cursor_count += show ? 1 : -1;
  const bool hidden = cursor_count < 0;
  EM_ASM({ var c = document.querySelector("#canvas"); if (c) c.style.cursor = $0 ? "none" : "auto"; }, hidden);
  return cursor_count;
}

LONG ChangeDisplaySettingsA(DEVMODEA* mode, DWORD flags) { return DISP_CHANGE_SUCCESSFUL; }

}  // extern "C"
