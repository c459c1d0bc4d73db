// The frame loop's end rule, driven by a clock the test sets: the loop reads the time only through the
// Base module's "SYS_TimerGet" entry point, which the test points at its own list of times.
#include <gtest/gtest.h>

#include <windows.h>

#include <vector>

#include "Modules/Base/Base.h"
#include "demo/frame_loop.h"
#include "demo/window.h"
#include "support/gl_context.h"

namespace {

std::vector<int32_t> times;
size_t reads = 0;

int32_t test_clock() {
  int32_t t = reads < times.size() ? times[reads] : times.back();
  ++reads;
  return t;
}

// Runs DEMOLOOP from the program's start state with the clock giving CLOCK, one time per frame; returns
// the number of frames.
size_t run_loop(const std::vector<int32_t>& clock) {
  times = clock;
  reads = 0;
  DEMOTIME = 0;
  DEMOQUIT = false;
  WINDOWCLOSED = false;
  SYS_TimerGet_t real = SYS_TIMERGET;
  SYS_TIMERGET = test_clock;
  DEMOLOOP();
  SYS_TIMERGET = real;
  return reads;
}

}  // namespace

TEST(FrameLoop, EndsAfterTheFirstFrameAtOrPast129000) {
  test_gl_context();  // the segment drawer draws with the real GL
  struct Case {
    std::vector<int32_t> clock;
    size_t frames;
    int32_t last;
  };
  const Case cases[] = {
      {{0, 128990, 129003, 129020}, 3, 129003},  // 128990 is followed by one more frame
      {{129003, 129020}, 1, 129003},             // a frame at 129003 is the last
      {{128999, 129000, 129001}, 2, 129000},     // 129000 itself ends the sequence
      {{200000}, 1, 200000},                     // at least one frame is drawn
      {{5000, 3000, 130000, 131000}, 3, 130000}, // a clock that jumps back just draws an earlier time
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.clock.front());
    EXPECT_EQ(run_loop(c.clock), c.frames);
    EXPECT_EQ(DEMOTIME, c.last);
    EXPECT_FALSE(DEMOQUIT);
  }
}

TEST(FrameLoop, AQuitSeenInAFrameEndsTheLoopAfterThatFrame) {
  test_gl_context();
  PostQuitMessage(0);
  EXPECT_EQ(run_loop({5000, 6000, 7000}), 1u);
  EXPECT_EQ(DEMOTIME, 5000);
  EXPECT_TRUE(DEMOQUIT);
}
