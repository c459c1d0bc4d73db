// The thread's message queue of the Win32 subset: window-system events become window messages, key
// messages are translated to characters, and messages are peeked, dispatched, sent and posted.
#include <algorithm>
#include <deque>

#include "window_internal.h"

using namespace w32;

namespace {

std::deque<MSG> queue;
bool quit_posted = false;
int quit_code = 0;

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

namespace w32 {

void post(HWND wnd, UINT message, WPARAM w, LPARAM l) {
  MSG m{};
  m.hwnd = wnd;
  m.message = message;
  m.wParam = w;
  m.lParam = l;
  m.time = SDL_WasInit(SDL_INIT_TIMER) ? SDL_GetTicks() : 0;
  queue.push_back(m);
}

void drop_messages(HWND wnd) {
  queue.erase(std::remove_if(queue.begin(), queue.end(), [wnd](const MSG& m) { return m.hwnd == wnd; }),
              queue.end());
}

}  // namespace w32


extern "C" {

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

}  // extern "C"
