// One picture per time: at times where particles fly and the frame copy shows, vyr_shot's picture, the
// first PNG frame of a capture from that time and the player's picture when it is started at that time
// and paused are the same bytes (the same GL draws all three).
#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>
#include <vector>

#include <stb/stb_image.h>

#include "demo/startup.h"
#include "support/vyr_test.h"
#include "tools/play/picture.h"
#include "tools/play/play.h"
#include "tools/view/view.h"

namespace {

// Sparks of the swings with the blur overlay and the wall monitor (segment 3), the robot's sparks and
// steam at two times (segment 4).
const int32_t TIMES[] = {44000, 80000, 85000};
const size_t count = sizeof TIMES / sizeof TIMES[0];

// An 800x600 PNG as RGB, top row first; empty when it cannot be read.
std::vector<uint8_t> read_png(const std::string& path) {
  int w = 0, h = 0, n = 0;
  uint8_t* px = stbi_load(path.c_str(), &w, &h, &n, 3);
  if (!px) return {};
  std::vector<uint8_t> out;
  if (w == 800 && h == 600) out.assign(px, px + view_picture_bytes);
  stbi_image_free(px);
  return out;
}

// Bytes of A and B that differ.
size_t bytes_apart(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  size_t n = 0;
  for (size_t i = 0; i < a.size() && i < b.size(); ++i) n += a[i] != b[i];
  return n;
}

}  // namespace

// The child: the player's start-up in a hidden window, then for each time the player started there,
// paused, and its picture (VYR_PICTURE_OUT: the pictures one after another, RGB, top row first).
TEST(SamePicture, PlayerChild) {
  const char* out = getenv("VYR_PICTURE_OUT");
  if (!out) GTEST_SKIP() << "only as the child of SamePicture.EveryToolDrawsTheSameFrame";
  view_window_request w;
  w.hidden = true;
  view_set_window_request(w);
  demo_startup(view_open_window);
  ASSERT_TRUE(view_make_target());
  FILE* f = fopen(out, "wb");
  ASSERT_NE(f, nullptr);
  std::vector<uint8_t> px(view_picture_bytes);
  for (int32_t t : TIMES) {
    play_options o;
    o.start_ms = t;
    o.mute = true;
    play_begin(o);
    // Paused at the start time itself: a seek while paused.
    play_pause(true);
    play_seek(t);
    play_draw(play_time());
    view_read_target(px.data());
    fwrite(px.data(), 1, px.size(), f);
  }
  fclose(f);
  demo_shutdown();
  view_close_window();
}

TEST(SamePicture, EveryToolDrawsTheSameFrame) {
  if (getenv("VYR_PICTURE_OUT")) GTEST_SKIP() << "the child run";
  const std::string dir = "/tmp/vyr_same_picture_" + std::to_string(getpid());
  ASSERT_EQ(system(("rm -rf " + dir + " && mkdir -p " + dir).c_str()), 0);

  std::vector<std::string> shot_args = {dir};
  for (int32_t t : TIMES) shot_args.push_back(std::to_string(t));
  ChildResult r = run_child(VYR_SHOT_PROGRAM, shot_args, VYR_RUN_DIR);
  ASSERT_EQ(r.exit_code, 0) << r.output;

  const std::string raw = dir + "/player.rgb";
  r = run_child("/proc/self/exe", {"--gtest_filter=SamePicture.PlayerChild"}, "", {"VYR_PICTURE_OUT=" + raw});
  ASSERT_EQ(r.exit_code, 0) << r.output;
  std::vector<uint8_t> player;
  if (FILE* f = fopen(raw.c_str(), "rb")) {
    player.resize(view_picture_bytes * count);
    player.resize(fread(player.data(), 1, player.size(), f));
    fclose(f);
  }
  ASSERT_EQ(player.size(), view_picture_bytes * count) << r.output;

  for (size_t i = 0; i < count; ++i) {
    const int32_t t = TIMES[i];
    SCOPED_TRACE(t);
    const std::string frames = dir + "/capture_" + std::to_string(t);
    char from[32], to[32];
    snprintf(from, sizeof from, "%.3f", t / 1000.0);
    snprintf(to, sizeof to, "%.3f", (t + 20) / 1000.0);
    r = run_child(std::string(VYR_RUN_DIR) + "/vyr-capture", {"--png", frames, "--from", from, "--to", to},
                  VYR_RUN_DIR);
    ASSERT_EQ(r.exit_code, 0) << r.output;
    const std::vector<uint8_t> shot = read_png(dir + "/shot_" + std::to_string(t) + ".png");
    const std::vector<uint8_t> captured = read_png(frames + "/000000.png");
    const std::vector<uint8_t> played(player.begin() + static_cast<long>(i * view_picture_bytes),
                                      player.begin() + static_cast<long>((i + 1) * view_picture_bytes));
    ASSERT_EQ(shot.size(), view_picture_bytes);
    ASSERT_EQ(captured.size(), view_picture_bytes);
    EXPECT_EQ(bytes_apart(shot, captured), 0u) << "vyr_shot against the capture's first frame";
    EXPECT_EQ(bytes_apart(shot, played), 0u) << "vyr_shot against the paused player";
  }
  EXPECT_EQ(system(("rm -rf " + dir).c_str()), 0);
}
