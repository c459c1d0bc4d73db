// The capture's progress on standard error: frames done, frames per second, the time left and the
// output's size so far; a bar redrawn in place on a terminal, a line per tenth otherwise.
#pragma once
#include <stdint.h>

class capture_progress {
 public:
  explicit capture_progress(int64_t total);
  void update(int64_t done, int64_t bytes);
  // Ends the bar's line before another message.
  void end_line();

 private:
  int64_t total_;
  bool tty_;
  double start_;
  double last_ = -1;
  int tenth_ = 0;
  bool open_line_ = false;
};
