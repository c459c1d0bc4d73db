// The player's command line, and its seek: the demo's clock and the music's position move together.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <thread>

#include "Modules/Base/Base.h"
#include "sound/sound.h"
#include "support/vyr_test.h"
#include "tools/play/play.h"

namespace {

struct ArgCase {
  std::vector<const char*> args;
  bool ok;
  const char* error_part;  // what a bad argument's line names
};

bool parse(const std::vector<const char*>& args, play_options& o, std::string& error) {
  std::vector<const char*> argv = {"vyr-play"};
  argv.insert(argv.end(), args.begin(), args.end());
  return play_parse_args(static_cast<int>(argv.size()), argv.data(), o, error);
}

}  // namespace

TEST(PlayerArgs, GoodAndBadArguments) {
  const ArgCase cases[] = {
      {{}, true, ""},
      {{"--window", "--size", "1280x720", "--start", "26.7", "--loop", "--mute"}, true, ""},
      {{"--fullscreen", "--start", "129"}, true, ""},
      {{"--start", "0"}, true, ""},
      {{"--help"}, true, ""},
      {{"--version"}, true, ""},
      {{"--start", "129.5"}, false, "--start"},
      {{"--start", "-1"}, false, "--start"},
      {{"--start", "ten"}, false, "--start"},
      {{"--start"}, false, "--start"},
      {{"--size", "800"}, false, "--size"},
      {{"--size", "0x600"}, false, "--size"},
      {{"--size", "800x600x2"}, false, "--size"},
      {{"--size", "x600"}, false, "--size"},
      {{"--window", "--fullscreen"}, false, "--fullscreen"},
      {{"--speed", "2"}, false, "--speed"},
      {{"demo.qvx"}, false, "demo.qvx"},
  };
  for (const ArgCase& c : cases) {
    std::string joined;
    for (const char* a : c.args) joined += std::string(a) + " ";
    SCOPED_TRACE(joined);
    play_options o;
    std::string error;
    EXPECT_EQ(parse(c.args, o, error), c.ok) << error;
    if (!c.ok) {
      EXPECT_NE(error.find(c.error_part), std::string::npos) << error;
      EXPECT_EQ(error.find('\n'), std::string::npos) << "one line";
    }
  }
  play_options o;
  std::string error;
  ASSERT_TRUE(parse({"--size", "1280x720", "--start", "26.7", "--loop"}, o, error));
  EXPECT_EQ(o.width, 1280);
  EXPECT_EQ(o.height, 720);
  EXPECT_EQ(o.start_ms, 26700);
  EXPECT_TRUE(o.loop);
  EXPECT_FALSE(o.fullscreen);
  EXPECT_FALSE(o.mute);
  ASSERT_TRUE(parse({}, o, error));
  EXPECT_EQ(o.width, 800);
  EXPECT_EQ(o.height, 600);
  EXPECT_EQ(o.start_ms, 0);
  // --help names every option.
  for (const char* option : {"--window", "--fullscreen", "--size", "--start", "--loop", "--mute", "--help", "--version"})
    EXPECT_NE(play_usage().find(option), std::string::npos) << option;
}

// The real program: a bad argument ends it with exit code 2 and one line naming it.
TEST(PlayerArgs, ProgramExitsWithCode2) {
  ChildResult r = run_child(std::string(VYR_RUN_DIR) + "/vyr-play", {"--size", "big"}, VYR_RUN_DIR);
  EXPECT_EQ(r.exit_code, 2);
  EXPECT_EQ(r.output, "vyr-play: --size: expected WIDTHxHEIGHT, each 64 to 16384 (for example 1280x720)\n");
  r = run_child(std::string(VYR_RUN_DIR) + "/vyr-play", {"--help"}, VYR_RUN_DIR);
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_NE(r.output.find("--loop"), std::string::npos);
}

// After a seek to t the clock and the music's position are both at t, within one buffer of the audio
// output (1024 frames); pausing holds both, and a seek while paused moves both.
TEST(PlayerSeek, ClockAndMusicTogether) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  fixture_start_base();
  ASSERT_EQ(SOUNDINIT(0, nullptr), 0);
  ASSERT_EQ(MUSICADDFILE("data/dodir3.ogg"), 0);
  play_start(0, false);
  ASSERT_NE(MUSICSTREAM, 0u);
  const int32_t buffer_ms = 1024 * 1000 / 44100 + 1;
  for (int32_t t : {30000, 5000, 128500, 0}) {
    SCOPED_TRACE(t);
    play_seek(t);
    EXPECT_NEAR(play_time(), t, buffer_ms);
    EXPECT_NEAR(play_music_ms(), t, buffer_ms);
  }
  play_seek(-4000);  // Left at the start stays at 0
  EXPECT_NEAR(play_time(), 0, buffer_ms);
  EXPECT_NEAR(play_music_ms(), 0, buffer_ms);

  play_seek(40000);
  play_pause(true);
  int32_t clock = play_time(), music = play_music_ms();
  std::this_thread::sleep_for(std::chrono::milliseconds(150));
  EXPECT_EQ(play_time(), clock);
  EXPECT_NEAR(play_music_ms(), music, buffer_ms);
  play_seek(60000);
  EXPECT_EQ(play_time(), 60000);
  EXPECT_NEAR(play_music_ms(), 60000, buffer_ms);
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_NEAR(play_music_ms(), 60000, buffer_ms) << "still paused";
  play_pause(false);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_GT(play_time(), 60000);
  EXPECT_GT(play_music_ms(), 60000);
  SOUNDDONE();
}
