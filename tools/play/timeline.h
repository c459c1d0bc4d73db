// The player's on-screen timeline: the sequence's six segments (demo/sequence.h) with their names and beat cuts, the
// time, the segment, the frame time and rate, the speed and the range. Drawn over the finished picture
// in the window, never into the off-screen target, so a frame copy or a capture never holds it.
#pragma once
#include <stdint.h>

#include <string>
#include <vector>

#include "tools/view/text_box.h"
#include "tools/view/view.h"

// The bar across the bottom of a W x H window, in pixels from the top left.
view_rect timeline_bar(int w, int h);
// The time at X on BAR (clamped to the sequence).
int32_t timeline_time_at(const view_rect& bar, int x);

// What the timeline shows besides the time.
struct timeline_state {
  int32_t time = 0;
  double draw_ms = 0;  // the drawing of a frame of the sequence, until the GL finished it
  double fps = 0;      // frames shown a second
  double speed = 1;
  bool music_held = false;  // the music is silent because of the speed
  bool paused = false;
  bool range = false;
  int32_t range_in = 0, range_out = 0;
  std::string message;   // a load's message, shown above the timeline
  bool warning = false;  // the message says that a load failed
};
// "1:23.456" for 83456 ms.
std::string timeline_clock(int32_t time);
// The text above the bar, its parts separated by two spaces.
std::string timeline_text(const timeline_state& state);

// Where everything of the timeline goes in a W x H window: the bar, the playhead, the segments' names
// under the bar (one each, apart from each other and from the playhead), the text's rows above the bar
// and the message's rows above those, all inside the window from 640x480 up.
struct timeline_layout {
  view_rect bar;
  view_text_box playhead;                // a box without text
  std::vector<view_text_box> labels;     // the six segments in order
  std::vector<view_text_box> text, message;
  float band_top = 0;                    // the dark band from here to the window's bottom
};
timeline_layout timeline_lay_out(int w, int h, const timeline_state& state);
// Draws the timeline into the window (a view_overlay's coordinates).
void timeline_draw(int w, int h, const timeline_state& state);
