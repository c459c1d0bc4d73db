// Setting lines of text into coverage masks for the overlay images: glyphs from TrueType fonts placed
// with the font's kerning, at sub-pixel positions, with tracking and alignment.
#pragma once
#include <string>
#include <vector>

namespace content {

// A single-channel picture: coverage 0..1 per pixel, rows from the top.
struct Mask {
  int w = 0, h = 0;
  std::vector<float> v;
  Mask(int w_, int h_) : w(w_), h(h_), v(static_cast<size_t>(w_) * h_) {}
  float at(int x, int y) const { return x < 0 || y < 0 || x >= w || y >= h ? 0.0f : v[y * w + x]; }
};

enum class Align { left, centre, right };

// One line of text in one font (a file of the DejaVu family, e.g. "DejaVuSans-Bold.ttf"), PX pixels from
// the ascender to the descender, with TRACKING added between letters in ems.
struct Line {
  std::string font;
  std::string text;
  double px;
  double tracking = 0;
};

// The advance width of LINE in pixels: the glyphs' advances, the font's kerning between each pair and
// the tracking; 0 when the font cannot be read.
double line_width(const Line& line);

// Draws LINE into MASK (the greater coverage wins where glyphs meet) with its baseline at BASELINE and
// its start, centre or end at X. False when the font cannot be read (a message says which).
bool set_line(Mask& mask, const Line& line, double x, double baseline, Align align);

}  // namespace content
