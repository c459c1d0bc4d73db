// The tools' overlay text laid out in rows and boxes.
#include "tools/view/text_box.h"

namespace {

// TEXT split at each occurrence of SEPARATOR (empty pieces dropped).
std::vector<std::string> split(const std::string& text, const std::string& separator) {
  std::vector<std::string> out;
  size_t from = 0;
  while (from <= text.size()) {
    size_t at = text.find(separator, from);
    if (at == std::string::npos) at = text.size();
    if (at > from) out.push_back(text.substr(from, at - from));
    from = at + separator.size();
  }
  return out;
}

// Joins PIECES with SEPARATOR into rows no wider than MAX_WIDTH, greedily; a piece too wide alone
// becomes a row of its own, for the caller to break further.
std::vector<std::string> fill_rows(const std::vector<std::string>& pieces, const std::string& separator,
                                   float max_width, float scale) {
  std::vector<std::string> rows;
  std::string row;
  for (const std::string& piece : pieces) {
    const std::string longer = row.empty() ? piece : row + separator + piece;
    if (row.empty() || view_text_width(longer, scale) <= max_width) {
      row = longer;
    } else {
      rows.push_back(row);
      row = piece;
    }
  }
  if (!row.empty()) rows.push_back(row);
  return rows;
}

// The longest start of WORD that fits in MAX_WIDTH (at least one character).
std::string cut_to_fit(const std::string& word, float max_width, float scale) {
  size_t n = word.size();
  while (n > 1 && view_text_width(word.substr(0, n), scale) > max_width) --n;
  return word.substr(0, n);
}

}  // namespace

float view_text_height(float scale) { return 10.0f * scale; }

std::vector<std::string> view_wrap(const std::string& text, float max_width, float scale) {
  std::vector<std::string> out;
  for (const std::string& line : split(text, "\n")) {
    for (const std::string& row : fill_rows(split(line, "  "), "  ", max_width, scale)) {
      if (view_text_width(row, scale) <= max_width) {
        out.push_back(row);
        continue;
      }
      for (const std::string& words : fill_rows(split(row, " "), " ", max_width, scale)) {
        if (view_text_width(words, scale) <= max_width) out.push_back(words);
        else out.push_back(cut_to_fit(words, max_width, scale));
      }
    }
  }
  return out;
}

std::vector<view_text_box> view_line_boxes(const std::string& text, int, int h, const view_rect& picture) {
  // Twice the font's size, on a dark band in the picture's lower left corner.
  const float scale = 2.0f, pad = view_line_pad, pitch = view_text_height(scale) + 4;
  const std::vector<std::string> rows = view_wrap(text, static_cast<float>(picture.w) - 4 * pad, scale);
  std::vector<view_text_box> boxes;
  const float bottom = static_cast<float>(h - picture.y) - 2 * pad;
  for (size_t i = 0; i < rows.size(); ++i) {
    view_text_box b;
    b.text = rows[i];
    b.scale = scale;
    b.x = static_cast<float>(picture.x) + 2 * pad;
    b.h = view_text_height(scale);
    b.y = bottom - b.h - pitch * static_cast<float>(rows.size() - 1 - i);
    b.w = view_text_width(rows[i], scale);
    boxes.push_back(b);
  }
  return boxes;
}

bool view_boxes_overlap(const view_text_box& a, const view_text_box& b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}
