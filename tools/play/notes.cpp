// The player's texts over the picture.
#include "tools/play/notes.h"

#include <stdio.h>

#include "demo/frame_loop.h"
#include "tools/play/play.h"
#include "tools/play/timeline.h"

namespace {

// Whether the time UNTIL is still ahead of NOW, across the timer's wrap.
bool before(uint32_t now, uint32_t until) { return static_cast<int32_t>(until - now) > 0; }

}  // namespace

// Builds the rows of text from the player's current state and from two deadlines on the
// millisecond timer. A key or a reload only moves its deadline forward; nothing is cleared, and
// the text drops out once the caller's time passes it.
std::string play_status_line(int32_t t) {
  const int segment = demo_segment_at(t);
  std::string line = timeline_clock(t) + " / " + timeline_clock(demo_length) + "  segment " +
                     std::to_string(segment + 1) + " " + demo_segments[segment].name;
  if (play_speed() != 1.0) {
    char buf[48];
    snprintf(buf, sizeof buf, "  speed %gx, music muted", play_speed());
    line += buf;
  }
  if (play_has_range()) line += "  range " + timeline_clock(play_range_in()) + " - " + timeline_clock(play_range_out());
  if (play_paused()) line += "  paused";
  return line;
}

// The sum may wrap: 4294966796 + 1000 gives 500, and the signed difference in before() still reads
// 1000 ms left.
void play_notes::key(uint32_t now) { status_until_ = now + play_status_ms; }

void play_notes::reloaded(const std::string& file, uint32_t now) {
  note_ = "reloaded " + file;
  note_until_ = now + play_note_ms;
}

std::string play_notes::note(uint32_t now) const { return before(now, note_until_) ? note_ : std::string(); }

std::string play_notes::line(uint32_t now, int32_t time, const std::vector<std::string>& failed) const {
  if (!failed.empty()) return failed.back();
  std::string rows = note(now);
  // The newline goes in only when a reload note stands above the status line.
  if (before(now, status_until_) || play_speed() != 1.0) rows += (rows.empty() ? "" : "\n") + play_status_line(time);
  return rows;
}
