// The thread's message queue of the Win32 subset (message_queue.h): messages are posted, peeked,
// dispatched and sent, and key messages are translated to characters.
#include "message_queue.h"

#include <algorithm>
#include <deque>

using namespace message_queue;

namespace {

std::deque<MSG> queue;
// Quitting is kept as a flag beside the queue, not as an entry in it, so drop_messages cannot
// remove it.
bool quit_posted = false;
int quit_code = 0;

// A null WND accepts the messages of every window, and the handle -1 accepts those posted without
// a window. The range LO to HI includes both ends, and 0 with 0 means no filter on the message
// number.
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

namespace message_queue {

void post(HWND wnd, UINT message, WPARAM w, LPARAM l) {
  MSG m{};
  m.hwnd = wnd;
  m.message = message;
  m.wParam = w;
  m.lParam = l;
  m.time = now();
  queue.push_back(m);
}

void drop_messages(HWND wnd) {
  queue.erase(std::remove_if(queue.begin(), queue.end(), [wnd](const MSG& m) { return m.hwnd == wnd; }),
              queue.end());
}

}  // namespace message_queue

extern "C" {

BOOL PeekMessageA(MSG* msg, HWND wnd, UINT filterMin, UINT filterMax, UINT remove) {
  if (!msg) return FALSE;
  // Pumping first lets this same call find an event that has just arrived.
  pump_events();
  for (auto it = queue.begin(); it != queue.end(); ++it) {
    if (!matches(*it, wnd, filterMin, filterMax)) continue;
    *msg = *it;
    // Erasing invalidates the iterator, so the loop must end here. Without PM_REMOVE the message
    // stays and a later peek can find it again.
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
  // Letter keys carry the upper-case code: for C without Shift, 67 - 65 + 97 gives 99, which is
  // 'c'.
  if (vk >= 'A' && vk <= 'Z') ch = shift_held() ? vk : vk - 'A' + 'a';
  else if (vk >= '0' && vk <= '9') ch = vk;
  else if (vk == VK_ESCAPE || vk == VK_RETURN || vk == VK_BACK || vk == VK_TAB || vk == VK_SPACE) ch = vk;
  if (!ch) return FALSE;
  // The character is posted to the queue and handled after the key message, as on Windows.
  post(msg->hwnd, WM_CHAR, ch, msg->lParam);
  return TRUE;
}

LRESULT DispatchMessageA(const MSG* msg) {
  // MSG is the caller's copy, which drop_messages cannot reach, so its window may be gone by now.
  if (!msg || !window_live(msg->hwnd)) return 0;
  return call_window(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

LRESULT SendMessageA(HWND wnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // The window procedure runs before this returns, ahead of anything still queued.
  if (!window_live(wnd)) return 0;
  return call_window(wnd, message, wParam, lParam);
}

BOOL PostMessageA(HWND wnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (wnd && !window_live(wnd)) return FALSE;
  post(wnd, message, wParam, lParam);
  return TRUE;
}

void PostQuitMessage(int exitCode) {
  // A second call before WM_QUIT is removed replaces the code and adds no second quit message.
  quit_posted = true;
  quit_code = exitCode;
}

LRESULT DefWindowProcA(HWND wnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CLOSE) DestroyWindow(wnd);
  return 0;
}

}  // extern "C"
