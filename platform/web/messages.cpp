// The thread's message queue of the Win32 subset in a browser: the page's key events become key
// messages of the foreground window (the browser's key codes of the keys the subset names are Windows'
// virtual keys), key messages are translated to characters, and messages are peeked, dispatched, sent
// and posted. The page's own buttons post through web_post_key and web_post_close.
#include <emscripten/emscripten.h>

#include <algorithm>
#include <deque>

#include "web_window.h"

using namespace web;

namespace {

std::deque<MSG> queue;
bool quit_posted = false;
int quit_code = 0;
bool shift_down = false;

// The virtual key of a browser key code; 0 for keys the subset does not name.
WPARAM virtual_key(unsigned long code) {
  if ((code >= 'A' && code <= 'Z') || (code >= '0' && code <= '9')) return code;
  if (code >= VK_F1 && code < VK_F1 + 12) return code;
  switch (code) {
    case VK_ESCAPE: case VK_RETURN: case VK_BACK: case VK_TAB: case VK_SPACE:
    case VK_LEFT: case VK_UP: case VK_RIGHT: case VK_DOWN:
    case VK_SHIFT: case VK_CONTROL: case VK_MENU:
      return code;
    default:
      return 0;
  }
}

void post_key(UINT message, WPARAM vk, bool repeat) {
  HWND w = live(focus) ? focus : nullptr;
  if (!w || !vk) return;
  // Repeat count 1, the previous key state in bit 30 and the transition state in bit 31.
  LPARAM lp = 1;
  if (repeat) lp |= 1L << 30;
  if (message == WM_KEYUP) lp |= (1L << 30) | (1L << 31);
  post(w, message, vk, lp);
}

EM_BOOL on_key(int type, const EmscriptenKeyboardEvent* e, void*) {
  shift_down = e->shiftKey;
  post_key(type == EMSCRIPTEN_EVENT_KEYDOWN ? WM_KEYDOWN : WM_KEYUP, virtual_key(e->keyCode), e->repeat);
  return false;  // the page sees its keys too (full screen)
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

namespace web {

void post(HWND wnd, UINT message, WPARAM w, LPARAM l) {
  MSG m{};
  m.hwnd = wnd;
  m.message = message;
  m.wParam = w;
  m.lParam = l;
  m.time = static_cast<DWORD>(emscripten_get_now());
  queue.push_back(m);
}

void drop_messages(HWND wnd) {
  queue.erase(std::remove_if(queue.begin(), queue.end(), [wnd](const MSG& m) { return m.hwnd == wnd; }),
              queue.end());
}

void listen_to_page() {
  static bool listening = false;
  if (listening) return;
  listening = true;
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, true, on_key);
  emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, true, on_key);
}

}  // namespace web

extern "C" {

// The page's Escape button and the like: a key pressed and released on the foreground window.
EMSCRIPTEN_KEEPALIVE void web_post_key(int vk) {
  post_key(WM_KEYDOWN, virtual_key(static_cast<unsigned long>(vk)), false);
  post_key(WM_KEYUP, virtual_key(static_cast<unsigned long>(vk)), false);
}

// The page asks the program to end (the page is left or closed): a close request to the window.
EMSCRIPTEN_KEEPALIVE void web_post_close(void) {
  if (live(focus)) post(focus, WM_CLOSE, 0, 0);
}

BOOL PeekMessageA(MSG* msg, HWND wnd, UINT filterMin, UINT filterMax, UINT remove) {
  if (!msg) return FALSE;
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
  if (vk >= 'A' && vk <= 'Z') ch = shift_down ? vk : vk - 'A' + 'a';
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

}  // extern "C"
