// The capture's progress line.
#include "tools/capture/progress.h"

#include <stdio.h>
#include <time.h>
#include <unistd.h>

#include <string>

namespace {

// The monotonic clock keeps the rate and the time left right when the system's clock is set during
// a capture.
double now_s() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) + t.tv_nsec / 1e9;
}

std::string clock_text(double seconds) {
  // update passes -1 while it has no rate yet; the upper bound, 100 hours, also keeps the cast to
  // int in range.
  if (seconds < 0 || seconds > 360000) return "--:--";
  char buf[32];
  // Rounds to the nearest second before splitting, so 59.6 s becomes 60 and prints as 1:00.
  int s = static_cast<int>(seconds + 0.5);
  if (s >= 3600) snprintf(buf, sizeof buf, "%d:%02d:%02d", s / 3600, s / 60 % 60, s % 60);
  else snprintf(buf, sizeof buf, "%d:%02d", s / 60, s % 60);
  return buf;
}

std::string size_text(int64_t bytes) {
  char buf[32];
  if (bytes < 1024 * 1024) snprintf(buf, sizeof buf, "%.0f kB", bytes / 1024.0);
  else snprintf(buf, sizeof buf, "%.1f MB", bytes / (1024.0 * 1024.0));
  return buf;
}

}  // namespace

capture_progress::capture_progress(int64_t total) : total_(total), tty_(isatty(2) != 0), start_(now_s()) {}

void capture_progress::update(int64_t done, int64_t bytes) {
  const double elapsed = now_s() - start_;
  const double fps = elapsed > 0 ? done / elapsed : 0;
  // From the average rate since construction: 300 of 900 frames in 10 s is 30 fps, which leaves 20
  // s.
  const double left = fps > 0 ? (total_ - done) / fps : -1;
  if (tty_) {
    // At most ten redraws a second, but the last frame is drawn whatever the interval; last_
    // starts at -1 so that the first call passes too.
    if (done != total_ && elapsed - last_ < 0.1) return;
    last_ = elapsed;
    const int width = 30;
    const int filled = static_cast<int>(done * width / total_);
    fprintf(stderr, "\r[%s%s] %lld/%lld frames  %.1f fps  %s left  %s ", std::string(filled, '#').c_str(),
            std::string(width - filled, '.').c_str(), static_cast<long long>(done), static_cast<long long>(total_),
            fps, clock_text(left).c_str(), size_text(bytes).c_str());
    open_line_ = done != total_;
    if (done == total_) fputc('\n', stderr);
  } else {
    // A line appears only when the tenth changes, and tenth_ starts at 0: of 900 frames, the 89th
    // prints nothing and the 90th prints 10%.
    const int tenth = static_cast<int>(done * 10 / total_);
    if (tenth == tenth_) return;
    tenth_ = tenth;
    fprintf(stderr, "vyr-capture: %d%% (%lld/%lld frames, %.1f fps, %s left, %s)\n", tenth * 10,
            static_cast<long long>(done), static_cast<long long>(total_), fps, clock_text(left).c_str(),
            size_text(bytes).c_str());
  }
  fflush(stderr);
}

// The pipeline's thread calls update, and conclude calls this after finish has joined that thread,
// so open_line_ needs no lock.
void capture_progress::end_line() {
  if (tty_ && open_line_) fputc('\n', stderr);
  open_line_ = false;
}
