// The player's command line, and its seek: the demo's clock and the music's position move together.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <SDL.h>

#include <chrono>
#include <thread>

#include "Modules/Base/Base.h"
#include "demo/sequence.h"
#include "sound/sound.h"
#include "support/vyr_test.h"
#include "tools/play/keys.h"
#include "tools/play/notes.h"
#include "tools/play/play.h"
#include "tools/play/timeline.h"
#include "tools/view/text_box.h"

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
      {{"--range", "26.7", "30", "--speed", "0.5", "--watch"}, true, ""},
      {{"--speed", "2"}, true, ""},
      {{"--speed", "3"}, false, "--speed"},
      {{"--speed", "0.3"}, false, "--speed"},
      {{"--speed"}, false, "--speed"},
      {{"--range", "30", "26.7"}, false, "--range"},
      {{"--range", "30", "30"}, false, "--range"},
      {{"--range", "30"}, false, "--range"},
      {{"--range", "10", "130"}, false, "--range"},
      {{"--range", "31", "35", "--start", "32.5"}, true, ""},
      {{"--start", "31", "--range", "31", "35"}, true, ""},
      {{"--range", "31", "35", "--start", "36"}, false, "--start"},
      {{"--start", "30.999", "--range", "31", "35"}, false, "--start"},
      {{"--range", "31", "35", "--start", "35"}, false, "--start"},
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
  ASSERT_TRUE(parse({"--range", "26.7", "30", "--speed", "0.25", "--watch"}, o, error));
  EXPECT_EQ(o.range_in, 26700);
  EXPECT_EQ(o.range_out, 30000);
  EXPECT_EQ(o.start_ms, 26700) << "a range starts at its start";
  EXPECT_EQ(o.speed, 0.25);
  EXPECT_TRUE(o.watch);
  ASSERT_TRUE(parse({}, o, error));
  EXPECT_EQ(o.range_in, -1);
  EXPECT_EQ(o.speed, 1.0);
  EXPECT_FALSE(o.watch);
  EXPECT_EQ(o.width, 800);
  EXPECT_EQ(o.height, 600);
  EXPECT_EQ(o.start_ms, 0);
  // --help names every option.
  for (const char* option : {"--window", "--fullscreen", "--size", "--start", "--loop", "--mute", "--range", "--speed",
                             "--watch", "--help", "--version"})
    EXPECT_NE(play_usage().find(option), std::string::npos) << option;
}

// The real program's exit codes: 0 done (the end of the sequence), 1 failed while running (no display,
// said in one line), 2 bad command line, 130 interrupted (Ctrl-C, kill, a closed terminal).
TEST(PlayerArgs, ProgramExitCodes) {
  const std::string program = std::string(VYR_RUN_DIR) + "/vyr-play";
  ChildResult r = run_child(program, {"--size", "big"}, VYR_RUN_DIR);
  EXPECT_EQ(r.exit_code, 2);
  EXPECT_EQ(r.output, "vyr-play: --size: expected WIDTHxHEIGHT, each 64 to 16384 (for example 1280x720)\n");
  r = run_child(program, {"--range", "31", "35", "--start", "36"}, VYR_RUN_DIR);
  EXPECT_EQ(r.exit_code, 2);
  EXPECT_EQ(r.output,
            "vyr-play: --start: 36 lies outside --range 31 35 (expected a time from its start up to before its end)\n");
  r = run_child(program, {"--help"}, VYR_RUN_DIR);
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_NE(r.output.find("--loop"), std::string::npos);

  // No display: said at once, not played unseen.
  r = run_child(program, {"--start", "128.5", "--mute"}, VYR_RUN_DIR,
                {"DISPLAY=", "WAYLAND_DISPLAY=", "SDL_VIDEODRIVER="}, 120);
  EXPECT_EQ(r.exit_code, 1) << r.output;
  EXPECT_NE(r.output.find("vyr-play: needs a display"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("scripts/virtual-display"), std::string::npos) << r.output;

  // Played to the end.
  r = run_child(program, {"--start", "128.8", "--mute"}, VYR_RUN_DIR, {}, 300);
  EXPECT_EQ(r.exit_code, 0) << r.output;

  // Interrupted: whenever the signal comes (start-up or frames), the player ends with 130.
  for (const char* signal_name : {"INT", "TERM", "HUP"}) {
    SCOPED_TRACE(signal_name);
    r = run_child("/usr/bin/timeout", {"--preserve-status", "-s", signal_name, "2", program, "--mute"}, VYR_RUN_DIR,
                  {}, 300);
    EXPECT_EQ(r.exit_code, 130) << r.output;
  }
}

// After a seek to t the clock and the music's position are both at t, within one buffer of the audio
// output (1024 frames); pausing holds both, and a seek while paused moves both.
TEST(PlayerSeek, ClockAndMusicTogether) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  fixture_start_base();
  ASSERT_EQ(SOUNDINIT(0, nullptr), 0);
  ASSERT_EQ(MUSICADDFILE(demo_music_file), 0);
  play_start(0, false);
  ASSERT_NE(MUSICSTREAM, 0u);
  const int32_t buffer_ms = 1024 * 1000 / 44100 + 1;
  for (int32_t t : {30000, 5000, 128500, 0}) {
    SCOPED_TRACE(t);
    play_seek(t);
    EXPECT_NEAR(play_time(), t, buffer_ms);
    EXPECT_NEAR(demo_music_ms(), t, buffer_ms);
  }
  play_seek(-4000);  // Left at the start stays at 0
  EXPECT_NEAR(play_time(), 0, buffer_ms);
  EXPECT_NEAR(demo_music_ms(), 0, buffer_ms);

  play_seek(40000);
  play_pause(true);
  int32_t clock = play_time(), music = demo_music_ms();
  std::this_thread::sleep_for(std::chrono::milliseconds(150));
  EXPECT_EQ(play_time(), clock);
  EXPECT_NEAR(demo_music_ms(), music, buffer_ms);
  play_seek(60000);
  EXPECT_EQ(play_time(), 60000);
  EXPECT_NEAR(demo_music_ms(), 60000, buffer_ms);
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_NEAR(demo_music_ms(), 60000, buffer_ms) << "still paused";
  play_pause(false);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_GT(play_time(), 60000);
  EXPECT_GT(demo_music_ms(), 60000);
  SOUNDDONE();
}

namespace {

const int32_t buffer_ms = 1024 * 1000 / 44100 + 1;

// The music and the clock for the player's own functions, at 0, paused.
void start_paused_player() {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  fixture_start_base();
  ASSERT_EQ(SOUNDINIT(0, nullptr), 0);
  ASSERT_EQ(MUSICADDFILE(demo_music_file), 0);
  play_start(0, false);
  ASSERT_NE(MUSICSTREAM, 0u);
  play_pause(true);
}

struct KeyCase {
  int32_t seek;     // where the clock is put first (-1: where the last case left it)
  int key;
  bool shift;
  int32_t expect;   // the clock (and the music) after the key
};

void run_keys(const std::vector<KeyCase>& cases) {
  for (const KeyCase& c : cases) {
    if (c.seek >= 0) play_seek(c.seek);
    const int32_t before = play_time();
    play_key(c.key, c.shift);
    SCOPED_TRACE(std::to_string(before) + " key " + SDL_GetKeyName(c.key) + (c.shift ? " with Shift" : ""));
    EXPECT_TRUE(play_paused());
    EXPECT_EQ(play_time(), c.expect);
    EXPECT_NEAR(demo_music_ms(), c.expect, buffer_ms);
  }
}

}  // namespace

// Stepping with , and . (one frame of the 60-per-second grid; with Shift one beat), at 0, at 129 s and
// inside a range, where the steps stop at its edges; the music follows every step.
TEST(PlayerClock, StepsMoveClockAndMusic) {
  start_paused_player();
  run_keys({
      {0, SDLK_PERIOD, false, 17},
      {-1, SDLK_PERIOD, false, 33},
      {-1, SDLK_COMMA, false, 17},
      {-1, SDLK_COMMA, false, 0},
      {-1, SDLK_COMMA, false, 0},     // nothing before 0
      {-1, SDLK_PERIOD, true, 333},
      {-1, SDLK_COMMA, true, 0},
      {10, SDLK_PERIOD, false, 17},   // off the grid: the next frame on it
      {20, SDLK_COMMA, false, 17},
      {129000, SDLK_PERIOD, false, 129000},  // nothing past the end
      {-1, SDLK_COMMA, false, 128983},
      {-1, SDLK_COMMA, true, 128650},
      {200, SDLK_COMMA, true, 0},
  });
  // A range: in at 30 s, out at 32 s.
  play_seek(30000);
  play_key(SDLK_LEFTBRACKET, false);
  play_seek(32000);
  play_key(SDLK_RIGHTBRACKET, false);
  ASSERT_TRUE(play_has_range());
  EXPECT_EQ(play_range_in(), 30000);
  EXPECT_EQ(play_range_out(), 32000);
  run_keys({
      {31990, SDLK_PERIOD, false, 32000},
      {-1, SDLK_PERIOD, false, 32000},
      {-1, SDLK_PERIOD, true, 32000},
      {30000, SDLK_COMMA, false, 30000},
      {30200, SDLK_COMMA, true, 30000},
  });
  // Home goes to the range's start; Backslash clears the range.
  play_seek(31000);
  play_key(SDLK_HOME, false);
  EXPECT_EQ(play_time(), 30000);
  play_key(SDLK_BACKSLASH, false);
  EXPECT_FALSE(play_has_range());
  // An in point set at or past the out point clears the out point, and the other way round.
  play_set_out(20000);
  play_set_in(25000);
  EXPECT_EQ(play_range_in(), 25000);
  EXPECT_EQ(play_range_out(), 129000);
  play_set_out(25000);
  EXPECT_EQ(play_range_in(), 0);
  EXPECT_EQ(play_range_out(), 25000);
  SOUNDDONE();
}

// Playback that reaches the range's out point goes on at its in point, music included; without a range
// the end of the sequence ends the player unless it loops.
TEST(PlayerClock, RangeLoopsClockAndMusic) {
  start_paused_player();
  play_set_range(40000, 40300);
  play_seek(40200);
  play_pause(false);
  bool wrapped = false;
  for (int i = 0; i < 500 && !wrapped; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_FALSE(play_tick(false));
    wrapped = play_time() < 40200;
  }
  ASSERT_TRUE(wrapped);
  EXPECT_GE(play_time(), 40000);
  EXPECT_NEAR(demo_music_ms(), play_time(), 2 * buffer_ms);

  play_clear_range();
  play_seek(129000);
  EXPECT_TRUE(play_tick(false)) << "the end of the sequence";
  EXPECT_FALSE(play_tick(true)) << "looped";
  EXPECT_LT(play_time(), 1000);
  EXPECT_NEAR(demo_music_ms(), play_time(), 2 * buffer_ms);
  SOUNDDONE();
}

// The command line's range and start: the first frame's time lies inside the range, at its start
// unless --start names another time in it; the range and the speed are in force from the start.
TEST(PlayerClock, BeginsInsideTheRange) {
  start_paused_player();
  const struct {
    std::vector<const char*> args;
    int32_t from, to;
  } cases[] = {
      {{"--range", "31", "35", "--mute"}, 31000, 31000 + 500},
      {{"--range", "45", "50", "--speed", "0.5", "--mute"}, 45000, 45000 + 500},
      {{"--range", "26.7", "30", "--start", "28", "--mute"}, 28000, 28000 + 500},
      {{"--start", "100", "--mute"}, 100000, 100000 + 500},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args[1]);
    play_options o;
    std::string error;
    ASSERT_TRUE(parse(c.args, o, error)) << error;
    play_begin(o);
    const int32_t first = play_time();
    EXPECT_GE(first, c.from);
    EXPECT_LT(first, c.to);
    EXPECT_EQ(play_speed(), o.speed);
    if (o.range_in >= 0) {
      EXPECT_EQ(play_range_in(), o.range_in);
      EXPECT_EQ(play_range_out(), o.range_out);
      EXPECT_LT(first, play_range_out());
    } else {
      EXPECT_FALSE(play_has_range());
    }
  }
  SOUNDDONE();
}

// The clock runs SPEED demo milliseconds per timer millisecond; the music stands still at any speed
// but 1 and is at the clock's time again when speed 1 returns.
TEST(PlayerClock, SpeedScalesClockAndHoldsMusic) {
  start_paused_player();
  play_seek(50000);
  play_pause(false);
  // - and = step through 0.25, 0.5, 1 and 2 and stop at both ends.
  const std::vector<std::pair<int, double>> keys = {{SDLK_MINUS, 0.5}, {SDLK_MINUS, 0.25}, {SDLK_MINUS, 0.25},
                                                    {SDLK_EQUALS, 0.5}, {SDLK_EQUALS, 1}, {SDLK_EQUALS, 2},
                                                    {SDLK_EQUALS, 2}};
  for (const auto& k : keys) {
    play_key(k.first, false);
    EXPECT_EQ(play_speed(), k.second);
  }
  for (double speed : play_speeds) {
    SCOPED_TRACE(speed);
    play_set_speed(speed);
    // The clock between two timer readings on either side, so that no wall time is assumed.
    int32_t t0a = SYS_TIMERGET(), c0 = play_time(), t0b = SYS_TIMERGET();
    int32_t m0 = demo_music_ms();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    int32_t t1a = SYS_TIMERGET(), c1 = play_time(), t1b = SYS_TIMERGET();
    EXPECT_GE(c1 - c0, static_cast<int32_t>(speed * (t1a - t0b)) - 1);
    EXPECT_LE(c1 - c0, static_cast<int32_t>(speed * (t1b - t0a)) + 1);
    EXPECT_EQ(play_music_held(), speed != 1.0);
    if (speed != 1.0) {
      EXPECT_NEAR(demo_music_ms(), m0, buffer_ms) << "the music stands still";
    }
  }
  play_set_speed(1.0);
  EXPECT_NEAR(demo_music_ms(), play_time(), 2 * buffer_ms);
  SOUNDDONE();
}

// The timeline's segments, and the bar's times under the mouse.
TEST(PlayerTimeline, SegmentsAndBar) {
  const std::pair<int32_t, int> at[] = {{0, 0},      {10699, 0}, {10700, 1}, {26700, 2}, {69699, 2},
                                        {69700, 3},  {90700, 4}, {127189, 4}, {127190, 5}, {129000, 5}};
  for (const auto& a : at) EXPECT_EQ(demo_segment_at(a.first), a.second) << a.first;
  const view_rect bar = timeline_bar(1000, 600);
  EXPECT_EQ(bar.x + bar.w, 984);
  EXPECT_GT(bar.y, 500);
  EXPECT_EQ(timeline_time_at(bar, 0), 0);
  EXPECT_EQ(timeline_time_at(bar, bar.x + bar.w / 2), 64500);
  EXPECT_EQ(timeline_time_at(bar, 2000), 129000);
  EXPECT_EQ(timeline_clock(83456), "1:23.456");
}

namespace {

bool inside(const view_text_box& b, int w, int h) {
  return b.x >= 0 && b.y >= 0 && b.x + b.w <= static_cast<float>(w) && b.y + b.h <= static_cast<float>(h);
}

std::string describe(const view_text_box& b) {
  return "\"" + b.text + "\" at " + std::to_string(b.x) + "," + std::to_string(b.y) + " " + std::to_string(b.w) + "x" +
         std::to_string(b.h);
}

}  // namespace

// Every text of the timeline lies inside the window from 640x480 up, with everything the text can say
// at once (a slow speed, a range, paused, a long message); every segment is named, and no name is
// under the playhead or another name, wherever the playhead is.
TEST(PlayerTimeline, TextFitsTheWindow) {
  timeline_state s;
  s.draw_ms = 123.4;
  s.fps = 144;
  s.speed = 0.25;
  s.music_held = true;
  s.paused = true;
  s.range = true;
  s.range_in = 31000;
  s.range_out = 127500;
  s.message = "3ddata/gyar03.qvx: the chunk of object 12 ends past the end of the file (at byte 123456 of 65536)";
  for (const auto& size : std::vector<std::pair<int, int>>{{640, 480}, {800, 600}, {1920, 1080}}) {
    const int w = size.first, h = size.second;
    for (int32_t time : {0, 5350, 18700, 48200, 80200, 108945, 128095, 129000}) {
      SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h) + " at " + std::to_string(time));
      s.time = time;
      const timeline_layout l = timeline_lay_out(w, h, s);
      ASSERT_EQ(l.labels.size(), 6u);
      std::vector<view_text_box> all = l.labels;
      all.insert(all.end(), l.text.begin(), l.text.end());
      all.insert(all.end(), l.message.begin(), l.message.end());
      std::string said;
      for (const view_text_box& b : l.text) said += b.text + " ";
      for (const char* part : {"segment", "draw 123.4 ms", "display 144 fps", "speed 0.25x", "range 0:31.000 - 2:07.500",
                               "paused"})
        EXPECT_NE(said.find(part), std::string::npos) << part << " in " << said;
      EXPECT_NE(l.message.back().text.find("65536)"), std::string::npos) << "the message's end";
      for (size_t i = 0; i < all.size(); ++i) {
        EXPECT_TRUE(inside(all[i], w, h)) << describe(all[i]);
        EXPECT_FALSE(all[i].text.empty());
        EXPECT_GE(all[i].y, l.band_top) << describe(all[i]) << " on the band";
        EXPECT_FALSE(view_boxes_overlap(all[i], l.playhead)) << describe(all[i]) << " under the playhead";
        for (size_t j = i + 1; j < all.size(); ++j)
          EXPECT_FALSE(view_boxes_overlap(all[i], all[j])) << describe(all[i]) << " and " << describe(all[j]);
      }
      for (size_t i = 0; i < 6; ++i) {
        const demo_segment& seg = demo_segments[i];
        EXPECT_TRUE(l.labels[i].text == seg.name || l.labels[i].text == seg.short_name) << describe(l.labels[i]);
      }
      if (w >= 800) {
        EXPECT_EQ(l.labels[1].text, "gyar01") << "full names where they fit";
      }
    }
  }
}

// The status line's rows: inside the picture at 640x480 and 800x600 (and in a wide window's
// letterboxed picture), a reload's note on a row of its own, nothing lost on the way.
TEST(PlayerTimeline, StatusLineFitsThePicture) {
  const std::string line =
      "reloaded textures/gyar03_floor.jpg\n"
      "0:31.000 / 2:09.000  segment 3 gyar02  speed 0.25x, music muted  range 0:31.000 - 0:35.000  paused";
  for (const auto& size : std::vector<std::pair<int, int>>{{640, 480}, {800, 600}, {1280, 480}}) {
    const int w = size.first, h = size.second;
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    const view_rect picture = view_fit(view_width, view_height, w, h);
    const std::vector<view_text_box> rows = view_line_boxes(line, w, h, picture);
    ASSERT_GE(rows.size(), 3u);
    EXPECT_EQ(rows.front().text, "reloaded textures/gyar03_floor.jpg");
    std::string joined;
    for (size_t i = 0; i < rows.size(); ++i) {
      const view_text_box& b = rows[i];
      EXPECT_GE(b.x, static_cast<float>(picture.x)) << describe(b);
      EXPECT_LE(b.x + b.w, static_cast<float>(picture.x + picture.w)) << describe(b);
      EXPECT_TRUE(inside(b, w, h)) << describe(b);
      if (i > 0) {
        EXPECT_FALSE(view_boxes_overlap(rows[i - 1], b));
        joined += "  ";
      }
      joined += b.text;
    }
    EXPECT_EQ(joined, "reloaded textures/gyar03_floor.jpg  0:31.000 / 2:09.000  segment 3 "
                      "gyar02  speed 0.25x, music muted  range 0:31.000 - 0:35.000  paused");
  }
  // A word wider than the row is cut rather than run past the edge.
  const std::vector<std::string> cut = view_wrap(std::string(200, 'm'), 100, 2);
  ASSERT_EQ(cut.size(), 1u);
  EXPECT_LE(view_text_width(cut[0], 2), 100);
}

// After a good reload the player says "reloaded NAME" for two seconds, on a row of its own above the
// status line; a failed load's message stands alone until that file loads again.
TEST(PlayerNotes, ReloadNoteForTwoSeconds) {
  start_paused_player();
  play_notes notes;
  const uint32_t t0 = 100000;
  EXPECT_EQ(notes.line(t0, 0, {}), "") << "nothing before a key or a reload";
  notes.reloaded("3ddata/gyar03.qvx", t0);
  EXPECT_EQ(notes.line(t0 + 1999, 0, {}), "reloaded 3ddata/gyar03.qvx");
  EXPECT_EQ(notes.note(t0 + 1999), "reloaded 3ddata/gyar03.qvx");
  EXPECT_EQ(notes.line(t0 + 2000, 0, {}), "");
  notes.key(t0 + 2500);
  EXPECT_EQ(notes.line(t0 + 2600, 0, {}), play_status_line(0)) << "no stale note with the status line";
  notes.reloaded("Textures/intro_bg.jpg", t0 + 2700);
  EXPECT_EQ(notes.line(t0 + 2800, 0, {}), "reloaded Textures/intro_bg.jpg\n" + play_status_line(0));
  EXPECT_EQ(notes.line(t0 + 2800, 0, {"first failure", "2ddata/intro.ife: ends early"}), "2ddata/intro.ife: ends early");
  SOUNDDONE();
}
