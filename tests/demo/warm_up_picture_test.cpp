// The start-up warm-up leaves no trace in the picture: frames at fixed times of every segment, each
// drawn after the frames before it as the running demo draws them (particles and frame copies build up),
// are the same when the program starts with the warm-up and when it starts without. Two child runs of
// this program draw the frames, one each way, and write them to files; the test compares them.
#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "Modules/GL/GL.h"
#include "demo/segments.h"
#include "demo/startup.h"
#include "demo/window.h"
#include "sound/sound.h"
#include "support/vyr_test.h"

namespace {

// One time per segment, the start of segment 2 (negative object frames) and a particle burst of
// segment 3 (animation frame 723, emitter 67).
const int32_t TIMES[] = {5000, 10750, 15000, 33930, 36700, 80000, 110000, 128000};
const size_t FRAME_BYTES = 800 * 600 * 3;

std::vector<uint8_t> read_file(const std::string& path) {
  std::vector<uint8_t> data;
  if (FILE* f = fopen(path.c_str(), "rb")) {
    uint8_t buf[65536];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0) data.insert(data.end(), buf, buf + n);
    fclose(f);
  }
  return data;
}

}  // namespace

// The child: VYR_WARMUP_CHILD=with or without, VYR_WARMUP_OUT=the file for the frames.
TEST(WarmUp, ChildDrawsFrames) {
  const char* mode = getenv("VYR_WARMUP_CHILD");
  const char* out = getenv("VYR_WARMUP_OUT");
  if (!mode || !out) GTEST_SKIP() << "only as the child of WarmUp.FramesAreTheSameWithAndWithoutIt";
  if (strcmp(mode, "with") == 0)
    demo_startup();
  else
    demo_startup_load();
  FILE* f = fopen(out, "wb");
  ASSERT_NE(f, nullptr);
  std::vector<uint8_t> px(FRAME_BYTES);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  for (int32_t t : TIMES) {
    for (int32_t k = 15; k >= 1; --k) {
      DRAWSEGMENT(t - 20 * k);
      FLIPANDPUMP();
    }
    DRAWSEGMENT(t);
    glReadPixels(0, 0, 800, 600, GL_RGB, GL_UNSIGNED_BYTE, px.data());
    fwrite(px.data(), 1, px.size(), f);
    FLIPANDPUMP();
  }
  fclose(f);
  SOUNDDONE();
  CLOSEDEMOWINDOW();
}

TEST(WarmUp, FramesAreTheSameWithAndWithoutIt) {
  if (getenv("VYR_WARMUP_CHILD")) GTEST_SKIP() << "the child run";
  if (!getenv("DISPLAY")) GTEST_SKIP() << "needs a display (the tests run under xvfb-run)";
  std::vector<uint8_t> frames[2];
  const char* modes[2] = {"without", "with"};
  for (int i = 0; i < 2; ++i) {
    const std::string path = "/tmp/vyr_warmup_" + std::to_string(getpid()) + "_" + modes[i] + ".rgb";
    ChildResult r = run_child("/proc/self/exe", {"--gtest_filter=WarmUp.ChildDrawsFrames"}, "",
                              {std::string("VYR_WARMUP_CHILD=") + modes[i], "VYR_WARMUP_OUT=" + path});
    ASSERT_EQ(r.exit_code, 0) << r.output;
    frames[i] = read_file(path);
    unlink(path.c_str());
    ASSERT_EQ(frames[i].size(), FRAME_BYTES * (sizeof TIMES / sizeof TIMES[0])) << r.output;
  }
  for (size_t n = 0; n < sizeof TIMES / sizeof TIMES[0]; ++n) {
    SCOPED_TRACE(TIMES[n]);
    const uint8_t* a = frames[0].data() + n * FRAME_BYTES;
    const uint8_t* b = frames[1].data() + n * FRAME_BYTES;
    // Within a small tolerance: no byte further apart than a rounding step would put it, and next to
    // no bytes apart at all.
    size_t apart = 0, far_apart = 0;
    for (size_t i = 0; i < FRAME_BYTES; ++i) {
      const int d = abs(int(a[i]) - int(b[i]));
      apart += d > 0;
      far_apart += d > 4;
    }
    EXPECT_EQ(far_apart, 0u);
    EXPECT_LE(apart, FRAME_BYTES / 1000);
  }
}
