// The web side of the thread's message queue (message_queue.cpp of the subset's top): the page's key
// events become key messages of the foreground window (the browser's key codes of the keys the subset
// names are Windows' virtual keys), messages are stamped with the page's clock, and Shift is as the last
// key event reported it. The page's own buttons post through web_post_key and web_post_close.
#include <emscripten/emscripten.h>

#include "web_window.h"

using namespace web;

namespace {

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

}  // namespace

namespace web {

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

}  // extern "C"

namespace message_queue {

// The page's events arrive through its callbacks, between the program's frames.
void pump_events() {}

DWORD now() { return static_cast<DWORD>(emscripten_get_now()); }

bool shift_held() { return shift_down; }

}  // namespace message_queue
