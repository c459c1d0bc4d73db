// The SDL side's part of a window record (window_table.h): the window's SDL window.
#pragma once

struct SDL_Window;

struct window_side {
  SDL_Window* sdl = nullptr;  // made again when the pixel format is set (make_sdl_window)
};
