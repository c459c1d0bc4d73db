// Frames of every segment drawn by the demo's own start-up and segment drawer with the real content:
// each shows a picture, not one flat colour.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "Modules/GL/GL.h"
#include "demo/segments.h"
#include "demo/sequence.h"
#include "demo/startup.h"
#include "demo/window.h"
#include "sound/sound.h"

TEST(SegmentFrames, EverySegmentShowsAPicture) {
  if (!getenv("DISPLAY")) GTEST_SKIP() << "needs a display (the tests run under xvfb-run)";
  demo_startup();
  // A time inside each of the six segments, with a few frames before it as the running demo draws
  // them (particles and frame copies build up).
  for (const demo_segment& segment : demo_segments) {
    const int32_t t = segment.sample_time;
    SCOPED_TRACE(t);
    for (int32_t k = 5; k >= 0; --k) DRAWSEGMENT(t - 20 * k);
    std::vector<uint8_t> px(800 * 600 * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, 800, 600, GL_RGB, GL_UNSIGNED_BYTE, px.data());
    FLIPANDPUMP();
    std::set<uint32_t> colours;
    for (size_t i = 0; i < px.size(); i += 3 * 97)
      colours.insert((px[i] >> 3) << 10 | (px[i + 1] >> 3) << 5 | (px[i + 2] >> 3));
    EXPECT_GE(colours.size(), 24u);
  }
  // The program's own shutdown: the sound device stops before the process ends (its mixing thread
  // would otherwise run on into the exit handlers), then the window goes.
  demo_shutdown();
}
