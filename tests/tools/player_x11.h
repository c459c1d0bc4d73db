// The X server's side of the current GL window, asked by the player's tests on their own (Xlib's macros
// stay out of the test sources).
#pragma once

// The current GL window's size as the X server has it. False when it is no X11 window.
bool x_window_size(int& w, int& h);
// Resizes the current GL window behind SDL's back, as a window manager may, and waits for the server.
bool x_resize_window(int w, int h);
