// What the player writes over the picture besides the timeline: the status line for a moment after a
// key, "reloaded NAME" for two seconds after a good reload, and a failed load's message until that
// file loads again. Window only, as the timeline.
#pragma once
#include <stdint.h>

#include <string>
#include <vector>

// The status line at TIME: the time and segment, and what the player is doing.
std::string play_status_line(int32_t time);

class play_notes {
 public:
  // A key the player acted on, at NOW (the millisecond timer).
  void key(uint32_t now);
  // FILE was loaded again at NOW.
  void reloaded(const std::string& file, uint32_t now);
  // "reloaded NAME" while it lasts, else empty.
  std::string note(uint32_t now) const;
  // The rows for view_present at NOW for the clock's time TIME, given FAILED (reload_messages): the
  // newest failure alone, else the reload's note and the status line while each lasts (the status line
  // always at a speed other than 1).
  std::string line(uint32_t now, int32_t time, const std::vector<std::string>& failed) const;

 private:
  uint32_t status_until_ = 0, note_until_ = 0;
  std::string note_;
};

// How long the status line shows after a key and the note after a reload.
constexpr uint32_t play_status_ms = 1000, play_note_ms = 2000;
