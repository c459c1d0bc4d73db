// What the player and the capture share: their own window and OpenGL context (handed to the demo's
// start-up in place of the demo's full-screen window), the 800x600 off-screen target the sequence is
// drawn into, and showing that target scaled into the window with black bars and a line of text.
// Linux tools: the window and context come from SDL directly.
#pragma once
#include <stddef.h>
#include <stdint.h>

#include <functional>
#include <string>

// The picture the sequence draws, whatever the window or video size.
const int view_width = 800;
const int view_height = 600;
// Its bytes at three a pixel.
const size_t view_picture_bytes = static_cast<size_t>(view_width) * view_height * 3;

// The window view_open_window makes.
struct view_window_request {
  int width = view_width;
  int height = view_height;
  bool fullscreen = false;  // the desktop's own resolution, no display mode change
  bool hidden = false;      // never shown (the capture)
  const char* title = "vyr";
};
void view_set_window_request(const view_window_request& request);

// The window opener for the demo's start-up: a window as requested, with a double-buffered OpenGL
// context made current. False when there is no display or no context.
bool view_open_window();
// Releases the context and the window.
void view_close_window();
// Switches between a window and the desktop's full screen.
void view_toggle_fullscreen();

// The 800x600 off-screen target: a colour texture (RGB, as the demo window has no alpha channel) and a
// 24-bit depth buffer without stencil, as the demo's pixel format. False when the GL cannot make it
// (the reason is logged).
bool view_make_target();
// Draws from here into the target, over its whole area.
void view_bind_target();
// The target's pixels, RGB, 800x600, top row first.
void view_read_target(uint8_t* rgb);
// An 800x600 picture of three bytes a pixel read from the GL (rows upwards) into PICTURE, top row first.
void view_flip_rows(const uint8_t* gl_rows, uint8_t* picture);

// The place of a WIDTH x HEIGHT picture scaled into an AREA_W x AREA_H area, aspect kept and centred
// (black bars on two sides). Sizes and offsets are even when EVEN (for video formats that halve the
// colour planes).
struct view_rect {
  int x = 0, y = 0, w = 0, h = 0;
};
view_rect view_fit(int width, int height, int area_w, int area_h, bool even = false);

// The size in pixels of the window's drawable as it is now. On X11 it is asked of the X server: a window
// manager may keep a full-screen window smaller than the screen, and SDL then still reports the
// screen's size.
void view_drawable_size(int& w, int& h);

// What a program draws over the finished picture, in window pixels from the top left (W x H, the
// drawable's size; PICTURE is where the picture lies), with blending on and texturing off. Never part
// of the off-screen target.
using view_overlay = std::function<void(int w, int h, const view_rect& picture)>;

// Draws the target scaled into the window's drawable at its size of this frame (black bars), LINE in
// the lower left corner of the picture when not empty (in rows that fit the picture: view_line_boxes),
// then OVERLAY; the buffers are not swapped. The
// GL state the sequence left behind is kept. Returns where the picture lies.
view_rect view_compose(const std::string& line, const view_overlay& overlay = nullptr);
// Shows what view_compose drew.
void view_swap();
// view_compose, then view_swap.
void view_present(const std::string& line, const view_overlay& overlay = nullptr);

// Text and plain rectangles for an overlay, in its pixel coordinates: stb_easy_font's letters at SCALE
// times their size (7 pixels high), and their width.
void view_text(float x, float y, const std::string& text, float scale, const uint8_t rgba[4]);
float view_text_width(const std::string& text, float scale);
void view_fill(float x, float y, float w, float h, const uint8_t rgba[4]);
