// The SDL side of the thread's message queue (message_queue.cpp): SDL's events become window messages,
// messages are stamped with SDL's clock, and Shift is SDL's modifier state.
#include "window_internal.h"

using namespace w32;

namespace {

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

}  // namespace

namespace message_queue {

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

DWORD now() { return SDL_WasInit(SDL_INIT_TIMER) ? SDL_GetTicks() : 0; }

bool shift_held() { return SDL_WasInit(SDL_INIT_VIDEO) && (SDL_GetModState() & KMOD_SHIFT); }

}  // namespace message_queue
