// The thread's message queue of the Win32 subset, shared by the SDL side (sdl/messages.cpp) and the web
// side (web/messages.cpp): message_queue.cpp holds the queue and the message calls that work on it; the
// window table (window_table.cpp) gives it the windows, and each side defines the few functions below
// that depend on its window system.
#pragma once
#include <windows.h>

namespace message_queue {

// Appends a message to the queue, stamped with the side's clock.
void post(HWND wnd, UINT message, WPARAM w, LPARAM l);
// Drops the waiting messages of WND.
void drop_messages(HWND wnd);

// Defined by the window table (window_table.cpp):
// Whether WND is a window that exists.
bool window_live(HWND wnd);
// Calls the window procedure of WND, a live window.
LRESULT call_window(HWND wnd, UINT message, WPARAM w, LPARAM l);

// Defined by each side:
// Moves what the window system reported into the queue (before PeekMessageA looks).
void pump_events();
// The time stamp of a message posted now, in milliseconds.
DWORD now();
// Whether Shift is held, which makes the character of a letter key upper case.
bool shift_held();

}  // namespace message_queue
