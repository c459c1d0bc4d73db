// The player's on-screen timeline: the sequence's six segments with their names and beat cuts, the
// time, the segment, the frame time and rate, the speed and the range. Drawn over the finished picture
// in the window, never into the off-screen target, so a frame copy or a capture never holds it.
#pragma once
#include <stdint.h>

#include <string>

#include "tools/view/view.h"

// A segment of the sequence: its name, its time span, and where its 333 ms beat grid starts (-1 for a
// segment that does not cut on the beat).
struct timeline_segment {
  const char* name;
  int32_t from, to;
  int32_t beat_from;
};
extern const timeline_segment timeline_segments[6];
// The segment (0 to 5) that holds TIME; the last one from its start on.
int timeline_segment_at(int32_t time);

// The bar across the bottom of a W x H window, in pixels from the top left.
view_rect timeline_bar(int w, int h);
// The time at X on BAR (clamped to the sequence).
int32_t timeline_time_at(const view_rect& bar, int x);

// What the timeline shows besides the time.
struct timeline_state {
  int32_t time = 0;
  double frame_ms = 0, fps = 0;
  double speed = 1;
  bool music_held = false;  // the music is silent because of the speed
  bool paused = false;
  bool range = false;
  int32_t range_in = 0, range_out = 0;
  std::string message;  // a failed load's message, shown above the timeline
};
// "1:23.456" for 83456 ms.
std::string timeline_clock(int32_t time);
// The line of text above the bar.
std::string timeline_text(const timeline_state& state);
// Draws the timeline into the window (a view_overlay's coordinates).
void timeline_draw(int w, int h, const timeline_state& state);
