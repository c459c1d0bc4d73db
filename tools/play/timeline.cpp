// The player's on-screen timeline.
#include "tools/play/timeline.h"

#include <stdio.h>

#include "Modules/GL/GL.h"
#include "demo/sequence.h"
#include "tools/play/play.h"

namespace {

// The timeline's texts at twice the font's size; rows of text, a gap, the bar, a gap, the names.
constexpr float text_scale = 2.0f;
constexpr int bar_height = 20, gap = 8, bottom_margin = 6;
// Distance between the tops of stacked rows; a text box taller than this would overlap the row
// below.
constexpr float row_pitch = 24.0f;

// Linear and not clamped: 0 falls on the bar's left edge, demo_length on its right edge, and a
// time outside that lands off the bar. The product is taken in float, so it cannot overflow an
// integer.
float x_of(const view_rect& bar, int32_t t) {
  return static_cast<float>(bar.x) + static_cast<float>(bar.w) * static_cast<float>(t) / demo_length;
}

// ROWS stacked upwards so that the last one's box ends at BOTTOM, from X.
std::vector<view_text_box> rows_above(const std::vector<std::string>& rows, float x, float bottom) {
  std::vector<view_text_box> boxes;
  for (size_t i = 0; i < rows.size(); ++i) {
    view_text_box b;
    b.text = rows[i];
    b.scale = text_scale;
    b.x = x;
    b.w = view_text_width(rows[i], text_scale);
    b.h = view_text_height(text_scale);
    // The last row gets no offset: of three rows, the first is raised by 48, the second by 24, the
    // third by 0.
    b.y = bottom - b.h - row_pitch * static_cast<float>(rows.size() - 1 - i);
    boxes.push_back(b);
  }
  return boxes;
}

// The segments' names in a row at Y under BAR: each centred under its segment, the short name where
// the full one does not fit in the segment's width, then pushed apart and into the bar's width.
std::vector<view_text_box> segment_labels(const view_rect& bar, float y) {
  std::vector<view_text_box> labels;
  for (const demo_segment& seg : demo_segments) {
    const float x0 = x_of(bar, seg.start), x1 = x_of(bar, seg.end);
    view_text_box b;
    b.scale = text_scale;
    // The full name needs 4 pixels to spare within its segment.
    b.text = view_text_width(seg.name, text_scale) + 4 <= x1 - x0 ? seg.name : seg.short_name;
    b.w = view_text_width(b.text, text_scale);
    b.h = view_text_height(text_scale);
    b.x = (x0 + x1 - b.w) / 2;
    b.y = y;
    labels.push_back(b);
  }
  const float left = static_cast<float>(bar.x), right = static_cast<float>(bar.x + bar.w);
  // Left to right, each label is pushed clear of the one before. This can drive the last ones past
  // the right edge, which the next pass corrects.
  for (size_t i = 0; i < labels.size(); ++i) {
    const float low = i == 0 ? left : labels[i - 1].x + labels[i - 1].w + gap;
    if (labels[i].x < low) labels[i].x = low;
  }
  // Right to left, so each label is checked against a neighbour already in its final place. With a
  // right edge of 784, a last label 100 wide starts at 684 at most, and the one before must end by
  // 676. When the labels together are too wide, the first ones run out past the left edge.
  for (size_t i = labels.size(); i-- > 0;) {
    const float high = (i + 1 == labels.size() ? right : labels[i + 1].x - gap) - labels[i].w;
    if (labels[i].x > high) labels[i].x = high;
  }
  return labels;
}

}  // namespace

view_rect timeline_bar(int w, int h) {
  view_rect r;
  r.x = 16;
  // A window 800 wide gives a bar of 768; the width never falls below 1.
  r.w = w > 32 ? w - 32 : 1;
  r.h = bar_height;
  r.y = h - bottom_margin - static_cast<int>(view_text_height(text_scale)) - gap - r.h;
  return r;
}

// Inverse of x_of for whole pixels, rounded down. The two edge tests keep the result within 0 to
// demo_length, and on a bar 1 pixel wide they catch every x. The product is 64-bit because pixels
// times milliseconds can exceed 32 bits.
int32_t timeline_time_at(const view_rect& bar, int x) {
  if (x <= bar.x) return 0;
  if (x >= bar.x + bar.w) return demo_length;
  return static_cast<int32_t>(static_cast<int64_t>(x - bar.x) * demo_length / bar.w);
}

std::string timeline_clock(int32_t time) {
  char buf[32];
  if (time < 0) time = 0;
  // 83456 gives "1:23.456"; minutes run on past 59, as there is no hours field.
  snprintf(buf, sizeof buf, "%d:%02d.%03d", time / 60000, time / 1000 % 60, time % 1000);
  return buf;
}

std::string timeline_text(const timeline_state& s) {
  char buf[256];
  const demo_segment& seg = demo_segments[demo_segment_at(s.time)];
  snprintf(buf, sizeof buf, "%s  segment %d %s  draw %.1f ms  display %.0f fps", timeline_clock(s.time).c_str(),
           demo_segment_at(s.time) + 1, seg.name, s.draw_ms, s.fps);
  // Copied out here because buf is written again for the speed.
  std::string text = buf;
  if (s.speed != 1.0) {
    snprintf(buf, sizeof buf, "  speed %gx", s.speed);
    text += buf;
  }
  if (s.music_held) text += " (music muted)";
  if (s.range) text += "  range " + timeline_clock(s.range_in) + " - " + timeline_clock(s.range_out);
  if (s.paused) text += "  paused";
  return text;
}

// Works upwards from the bar: the status rows sit above it, the message above those, and the band
// starts 6 pixels over the topmost row. Nothing is drawn here.
timeline_layout timeline_lay_out(int w, int h, const timeline_state& s) {
  timeline_layout l;
  l.bar = timeline_bar(w, h);
  const float top = static_cast<float>(l.bar.y), width = static_cast<float>(l.bar.w);
  // One pixel left, so that the 3-pixel playhead is centred on its time.
  l.playhead.x = x_of(l.bar, s.time) - 1;
  l.playhead.y = top - 4;
  l.playhead.w = 3;
  l.playhead.h = static_cast<float>(l.bar.h) + 8;
  l.labels = segment_labels(l.bar, top + static_cast<float>(l.bar.h + gap));
  const float left = static_cast<float>(l.bar.x);
  l.text = rows_above(view_wrap(timeline_text(s), width, text_scale), left, top - gap);
  // The front row is the highest one, so its top is where the message may begin.
  float above = l.text.empty() ? top : l.text.front().y;
  if (!s.message.empty()) {
    l.message = rows_above(view_wrap(s.message, width, text_scale), left, above - gap);
    if (!l.message.empty()) above = l.message.front().y;
  }
  l.band_top = above - 6;
  return l;
}

void timeline_draw(int w, int h, const timeline_state& s) {
  const timeline_layout l = timeline_lay_out(w, h, s);
  const view_rect& bar = l.bar;
  const float top = static_cast<float>(bar.y), height = static_cast<float>(bar.h);
  const uint8_t band[4] = {0, 0, 0, 170}, white[4] = {255, 255, 255, 255};
  const uint8_t segment_colours[2][4] = {{70, 90, 130, 220}, {50, 60, 90, 220}};
  const uint8_t cut[4] = {200, 210, 255, 110}, range[4] = {255, 190, 60, 110}, now[4] = {255, 80, 60, 255};
  const uint8_t warning[4] = {255, 200, 120, 255};
  // Later fills cover earlier ones: the band lies under everything, the range tints the segments,
  // and the playhead stays visible over both.
  view_fill(0, l.band_top, static_cast<float>(w), static_cast<float>(h) - l.band_top, band);
  for (int i = 0; i < demo_segment_count; ++i) {
    const demo_segment& seg = demo_segments[i];
    const float x0 = x_of(bar, seg.start), x1 = x_of(bar, seg.end);
    // One pixel short, leaving a thin gap before the next segment.
    view_fill(x0, top, x1 - x0 - 1, height, segment_colours[i % 2]);
    if (seg.beat_grid >= 0) {
      // Beat ticks count from the segment's own beat_grid and stop before its end; a negative
      // beat_grid means no ticks.
      for (int32_t t = seg.beat_grid; t < seg.end; t += demo_beat_length) view_fill(x_of(bar, t), top + height - 6, 1, 6, cut);
    }
  }
  for (const view_text_box& b : l.labels) view_text(b.x, b.y, b.text, b.scale, white);
  if (s.range) {
    const float x0 = x_of(bar, s.range_in), x1 = x_of(bar, s.range_out);
    // A very short range still shows as one pixel.
    view_fill(x0, top - 3, x1 - x0 < 1 ? 1 : x1 - x0, height + 6, range);
  }
  view_fill(l.playhead.x, l.playhead.y, l.playhead.w, l.playhead.h, now);
  for (const view_text_box& b : l.text) view_text(b.x, b.y, b.text, b.scale, white);
  for (const view_text_box& b : l.message) view_text(b.x, b.y, b.text, b.scale, s.warning ? warning : white);
}
