// The window table of the Win32 subset (window_table.h): window classes, windows, focus, the cursor's
// counter, the windows' own device contexts and their pixel formats, with the message queue's view of
// the windows. Each
// call does its part in the window system through the side's functions. See README.md for what each
// call keeps of its Windows meaning.
#include "window_table.h"

#include <string.h>

#include <map>

#include "message_queue.h"

namespace window_table {

std::set<HWND> windows;
std::vector<PIXELFORMATDESCRIPTOR> formats;
HWND focus = nullptr;
int cursor_count = 0;

bool live(HWND wnd) { return wnd && windows.count(wnd) != 0; }

}  // namespace window_table

using namespace window_table;

namespace {

std::map<std::string, WNDCLASSA> classes;
char instance_marker;

}  // namespace

namespace message_queue {

bool window_live(HWND wnd) { return live(wnd); }

LRESULT call_window(HWND wnd, UINT message, WPARAM w, LPARAM l) { return wnd->proc(wnd, message, w, l); }

}  // namespace message_queue

extern "C" {

HINSTANCE GetModuleHandleA(LPCSTR name) {
  return name ? nullptr : reinterpret_cast<HINSTANCE>(&instance_marker);
}

ATOM RegisterClassA(const WNDCLASSA* wc) {
  if (!wc || !wc->lpszClassName || !wc->lpfnWndProc) return 0;
  std::string name(wc->lpszClassName);
  if (classes.count(name)) return 0;  // already registered
  classes[name] = *wc;
  // Windows' atoms of registered classes lie from 0xC000 up.
  return static_cast<ATOM>(0xC000 + classes.size());
}

HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y,
                     int width, int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param) {
  if (!className) return nullptr;
  auto cls = classes.find(className);
  if (cls == classes.end()) return nullptr;
  if (!system_ready()) return nullptr;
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
  if (!system_create(w)) {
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
  system_destroy(wnd);
  message_queue::drop_messages(wnd);
  if (focus == wnd) focus = nullptr;
  delete wnd;
  return TRUE;
}

BOOL IsWindow(HWND wnd) { return live(wnd) ? TRUE : FALSE; }

BOOL ShowWindow(HWND wnd, int cmdShow) {
  if (!live(wnd)) return FALSE;
  BOOL was = wnd->visible ? TRUE : FALSE;
  wnd->visible = cmdShow != SW_HIDE;
  system_show(wnd);
  return was;
}

BOOL UpdateWindow(HWND wnd) { return live(wnd) ? TRUE : FALSE; }

HWND SetFocus(HWND wnd) {
  HWND before = live(focus) ? focus : nullptr;
  if (!live(wnd)) return before;
  focus = wnd;
  system_raise(wnd);
  return before;
}

HWND GetForegroundWindow(void) { return live(focus) ? focus : nullptr; }

int ShowCursor(BOOL show) {
  cursor_count += show ? 1 : -1;
  system_hide_cursor(cursor_count < 0);
  return cursor_count;
}

HDC GetDC(HWND wnd) { return live(wnd) ? &wnd->dc : nullptr; }

int ReleaseDC(HWND wnd, HDC dc) { return live(wnd) && dc == &wnd->dc ? 1 : 0; }

// The same request gives the same index.
int ChoosePixelFormat(HDC dc, const PIXELFORMATDESCRIPTOR* pfd) {
  if (!dc || !live(dc->wnd) || !pfd) return 0;
  if (pfd->iPixelType != PFD_TYPE_RGBA || !(pfd->dwFlags & PFD_SUPPORT_OPENGL)) return 0;
  const PIXELFORMATDESCRIPTOR p = system_closest_format(*pfd);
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
  if (w->pixel_format != 0) return w->pixel_format == format ? TRUE : FALSE;  // set once per window
  w->pixel_format = format;
  if (!system_set_format(w)) {
    w->pixel_format = 0;
    return FALSE;
  }
  return TRUE;
}

int GetPixelFormat(HDC dc) { return dc && live(dc->wnd) ? dc->wnd->pixel_format : 0; }

}  // extern "C"
