// The tools' overlay text laid out before it is drawn: rows wrapped to a width, each in a box of window
// pixels, so that a layout can be checked against the window without drawing it.
#pragma once
#include <string>
#include <vector>

#include "tools/view/view.h"

// A row of text and the box it covers, in window pixels from the top left, at SCALE times the font.
struct view_text_box {
  std::string text;
  float x = 0, y = 0, w = 0, h = 0;
  float scale = 1;
};

// The height of a row at SCALE: the font's letters with their descenders.
float view_text_height(float scale);

// TEXT broken into rows no wider than MAX_WIDTH at SCALE: at each line feed, else between the parts
// that two spaces separate, else between words; a word wider than MAX_WIDTH alone is cut to fit.
std::vector<std::string> view_wrap(const std::string& text, float max_width, float scale);

// The rows of TEXT in the lower left corner of PICTURE (where view_fit put it in a W x H window), the
// last row lowest: what view_compose draws for its line.
std::vector<view_text_box> view_line_boxes(const std::string& text, int w, int h, const view_rect& picture);
// The padding of the dark band around those rows.
const float view_line_pad = 8.0f;

// Whether A and B share any pixel.
bool view_boxes_overlap(const view_text_box& a, const view_text_box& b);
