// The player's on-screen timeline.
#include "tools/play/timeline.h"

#include <stdio.h>

#include "Modules/GL/GL.h"
#include "demo/frame_loop.h"

// The segments as the segment drawer draws them: the beat grids of segments 2, 3 and 5.
const timeline_segment timeline_segments[6] = {
    {"intro", 0, 10700, -1},          {"gyar01", 10700, 26700, 10837}, {"gyar02", 26700, 69700, 26700},
    {"robot", 69700, 90700, -1},      {"gyar03", 90700, 127190, 90700}, {"outro", 127190, demo_length, -1},
};

int timeline_segment_at(int32_t time) {
  for (int i = 5; i > 0; --i)
    if (time >= timeline_segments[i].from) return i;
  return 0;
}

view_rect timeline_bar(int w, int h) {
  view_rect r;
  r.x = 16;
  r.w = w > 32 ? w - 32 : 1;
  r.h = 20;
  r.y = h - 16 - r.h;
  return r;
}

int32_t timeline_time_at(const view_rect& bar, int x) {
  if (x <= bar.x) return 0;
  if (x >= bar.x + bar.w) return demo_length;
  return static_cast<int32_t>(static_cast<int64_t>(x - bar.x) * demo_length / bar.w);
}

std::string timeline_clock(int32_t time) {
  char buf[32];
  if (time < 0) time = 0;
  snprintf(buf, sizeof buf, "%d:%02d.%03d", time / 60000, time / 1000 % 60, time % 1000);
  return buf;
}

std::string timeline_text(const timeline_state& s) {
  char buf[256];
  const timeline_segment& seg = timeline_segments[timeline_segment_at(s.time)];
  snprintf(buf, sizeof buf, "%s  segment %d %s  frame %.1f ms  %.0f fps", timeline_clock(s.time).c_str(),
           timeline_segment_at(s.time) + 1, seg.name, s.frame_ms, s.fps);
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

namespace {

float x_of(const view_rect& bar, int32_t t) {
  return static_cast<float>(bar.x) + static_cast<float>(bar.w) * static_cast<float>(t) / demo_length;
}

}  // namespace

void timeline_draw(int w, int h, const timeline_state& s) {
  const view_rect bar = timeline_bar(w, h);
  const float top = static_cast<float>(bar.y), height = static_cast<float>(bar.h);
  const uint8_t band[4] = {0, 0, 0, 170}, white[4] = {255, 255, 255, 255};
  const uint8_t segment_colours[2][4] = {{70, 90, 130, 220}, {50, 60, 90, 220}};
  const uint8_t cut[4] = {200, 210, 255, 110}, range[4] = {255, 190, 60, 110}, now[4] = {255, 80, 60, 255};
  const float text_scale = 2.0f;
  // A dark band behind the text line and the bar.
  view_fill(0, top - 7 * text_scale - 24, static_cast<float>(w), static_cast<float>(h) - top + 7 * text_scale + 24,
            band);
  for (int i = 0; i < 6; ++i) {
    const timeline_segment& seg = timeline_segments[i];
    const float x0 = x_of(bar, seg.from), x1 = x_of(bar, seg.to);
    view_fill(x0, top, x1 - x0 - 1, height, segment_colours[i % 2]);
    if (seg.beat_from >= 0) {
      for (int32_t t = seg.beat_from; t < seg.to; t += 333) view_fill(x_of(bar, t), top + height - 6, 1, 6, cut);
    }
    // The name where it fits.
    if (view_text_width(seg.name, 1.0f) + 4 < x1 - x0) view_text(x0 + 3, top + 3, seg.name, 1.0f, white);
  }
  if (s.range) {
    const float x0 = x_of(bar, s.range_in), x1 = x_of(bar, s.range_out);
    view_fill(x0, top - 3, x1 - x0 < 1 ? 1 : x1 - x0, height + 6, range);
  }
  view_fill(x_of(bar, s.time) - 1, top - 4, 3, height + 8, now);
  view_text(static_cast<float>(bar.x), top - 7 * text_scale - 10, timeline_text(s), text_scale, white);
  if (!s.message.empty()) {
    const uint8_t warning[4] = {255, 200, 120, 255};
    const float y = top - 2 * (7 * text_scale + 10) - 8;
    view_fill(0, y - 6, static_cast<float>(w), 7 * text_scale + 12, band);
    view_text(static_cast<float>(bar.x), y, s.message, text_scale, warning);
  }
}
