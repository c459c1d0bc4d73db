// The player's command line and clock.
#include "tools/play/play.h"

#include <bass.h>
#include <bass_layer.h>

#include <stdlib.h>
#include <string.h>

#include "Modules/Base/Base.h"
#include "demo/frame_loop.h"
#include "sound/sound.h"
#include "tools/view/view.h"

namespace {

// The demo's music is 44.1 kHz 16-bit stereo: the audio layer's positions count its bytes.
constexpr int64_t music_bytes_per_second = 44100 * 4;

int32_t base_time = 0;     // demo time at ANCHOR
uint32_t anchor = 0;       // the timer's value when BASE_TIME held
bool paused = false;
bool muted = false;        // --mute: the music is never started
double speed = 1.0;        // demo milliseconds per timer millisecond
bool output_on = false;    // the sound output runs
int32_t range_in = -1, range_out = -1;
bool seeked = false;       // a seek since the last picture

uint32_t timer_now() { return static_cast<uint32_t>(SYS_TIMERGET()); }

void set_music_position(int32_t time) {
  BASS_ChannelSetPosition(MUSICSTREAM, static_cast<DWORD>(time * music_bytes_per_second / 1000) & ~3u);
}

// The music sounds while the clock runs at its own speed.
bool audible() { return !muted && !paused && speed == 1.0; }

// Starts or stops the sound output as the clock's state asks; music that starts again is first put
// at the clock's time (it stood still while the clock ran at another speed).
void apply_output() {
  if (muted) return;
  bool want = audible();
  if (want == output_on) return;
  if (want) {
    if (MUSICSTREAM) set_music_position(play_time());
    BASS_Start();
  } else {
    BASS_Stop();
  }
  output_on = want;
}

}  // namespace

bool play_parse_args(int argc, const char* const* argv, play_options& o, std::string& error) {
  o = play_options();
  bool window_given = false, start_given = false;
  std::string start_text, range_text;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto value = [&](std::string& out) {
      if (i + 1 >= argc) return false;
      out = argv[++i];
      return true;
    };
    std::string v;
    if (a == "--window" || a == "--fullscreen") {
      bool full = a == "--fullscreen";
      if (window_given && full != o.fullscreen) {
        error = a + ": only one of --window and --fullscreen";
        return false;
      }
      window_given = true;
      o.fullscreen = full;
    } else if (a == "--size") {
      if (!value(v) || !view_parse_size(v, 64, 16384, o.width, o.height)) {
        error = "--size: expected WIDTHxHEIGHT, each 64 to 16384 (for example 1280x720)";
        return false;
      }
    } else if (a == "--start") {
      if (!value(v) || !view_parse_seconds(v, demo_length, o.start_ms)) {
        error = "--start: expected seconds from 0 to 129 (for example 26.7)";
        return false;
      }
      start_given = true;
      start_text = v;
    } else if (a == "--range") {
      std::string v2;
      if (!value(v) || !value(v2) || !view_parse_seconds(v, demo_length, o.range_in) ||
          !view_parse_seconds(v2, demo_length, o.range_out)) {
        error = "--range: expected two times in seconds from 0 to 129 (for example 26.7 30)";
        return false;
      }
      if (o.range_in >= o.range_out) {
        error = "--range: the first time must come before the second (" + v + " " + v2 + ")";
        return false;
      }
      range_text = v + " " + v2;
    } else if (a == "--speed") {
      bool known = false;
      if (value(v)) {
        char* end = nullptr;
        double s = strtod(v.c_str(), &end);
        for (double speed : play_speeds)
          if (end && *end == '\0' && !v.empty() && s == speed) known = true;
        if (known) o.speed = s;
      }
      if (!known) {
        error = "--speed: expected 0.25, 0.5, 1 or 2";
        return false;
      }
    } else if (a == "--watch") {
      o.watch = true;
    } else if (a == "--loop") {
      o.loop = true;
    } else if (a == "--mute") {
      o.mute = true;
    } else if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a == "--version") {
      o.version = true;
    } else {
      error = a + ": unknown argument (see --help)";
      return false;
    }
  }
  // A range plays from its start unless --start names a time inside it; the out point itself is
  // outside, as playback that reaches it goes back to the start.
  if (o.range_in >= 0) {
    if (!start_given) {
      o.start_ms = o.range_in;
    } else if (o.start_ms < o.range_in || o.start_ms >= o.range_out) {
      error = "--start: " + start_text + " lies outside --range " + range_text +
              " (expected a time from its start up to before its end)";
      return false;
    }
  }
  return true;
}

std::string play_usage() {
  return "usage: vyr-play [--window | --fullscreen] [--size WxH] [--start SECONDS] [--loop] [--mute]\n"
         "                [--range FROM TO] [--speed X] [--watch] [--help] [--version]\n"
         "Plays the demo in a window, with seeking, looping, stepping and reloading.\n"
         "  --window          a normal window (the default)\n"
         "  --fullscreen      the desktop's full screen, without changing the display mode\n"
         "  --size WxH        the window's size (default 800x600); the picture keeps its aspect\n"
         "  --start SECONDS   start at this time of the sequence, 0 to 129 (default 0)\n"
         "  --loop            start again at 0 at the end, music included\n"
         "  --mute            no sound\n"
         "  --range FROM TO   play only FROM to TO seconds, again and again (music included),\n"
         "                    from FROM or from a --start inside the range\n"
         "  --speed X         the clock's speed: 0.25, 0.5, 1 or 2 (music only at 1)\n"
         "  --watch           load a file of the run tree again when it is saved\n"
         "  --help            this text\n"
         "  --version         the program's version\n"
         "Keys: Escape or Q quits; Space pauses and resumes; Left/Right seek 5 s back/forward,\n"
         "Page Up/Page Down 20 s; Home restarts; F toggles full screen; [ and ] set the range's\n"
         "start and end at the current time, \\ clears it; , and . step one frame back/forward\n"
         "(with Shift one beat of 333 ms); - and = slower and faster; T shows the timeline (a\n"
         "click on its bar seeks).\n"
         "Exit codes: 0 done, 1 failed while running, 2 bad command line, 130 interrupted.\n";
}
int32_t play_time() {
  if (paused) return base_time;
  double elapsed = static_cast<double>(static_cast<uint32_t>(timer_now() - anchor)) * speed;
  return base_time + static_cast<int32_t>(elapsed);
}

bool play_paused() { return paused; }

void play_seek(int32_t time) {
  if (time < 0) time = 0;
  if (time > demo_length) time = demo_length;
  if (!muted && MUSICSTREAM) {
    // Music that has played to its end is started again before it is moved.
    if (BASS_ChannelIsActive(MUSICSTREAM) != BASS_ACTIVE_PLAYING) {
      MUSICPLAY(CURRENTMUSIC < 0 ? 0 : CURRENTMUSIC);
      // Starting a stream resumes the output.
      if (!audible()) {
        BASS_Stop();
        output_on = false;
      } else {
        output_on = true;
      }
    }
    set_music_position(time);
  }
  base_time = time;
  anchor = timer_now();
  seeked = true;
}

bool play_take_seek() {
  const bool was = seeked;
  seeked = false;
  return was;
}

void play_pause(bool pause) {
  if (pause == paused) return;
  if (pause) {
    base_time = play_time();
    paused = true;
  } else {
    anchor = timer_now();
    paused = false;
  }
  apply_output();
}

void play_start(int32_t time, bool mute) {
  muted = mute;
  paused = false;
  speed = 1.0;
  range_in = range_out = -1;
  output_on = !mute;
  if (!mute) MUSICPLAY(0);
  play_seek(time);
}

void play_begin(const play_options& o) {
  play_start(o.start_ms, o.mute);
  if (o.range_in >= 0) play_set_range(o.range_in, o.range_out);
  if (o.speed != 1.0) play_set_speed(o.speed);
}

void play_step(int frames, bool beat) {
  play_pause(true);
  int32_t t = play_time();
  if (beat) {
    t += frames * play_beat_ms;
  } else {
    // Frames of the 60-per-second grid, each at its time rounded to the millisecond: the first one
    // strictly past T in the step's direction, then whole frames on from it.
    auto at = [](int64_t f) { return static_cast<int32_t>((f * 1000 + 30) / 60); };
    int64_t f = static_cast<int64_t>(t) * 60 / 1000;
    if (frames > 0) {
      while (at(f) <= t) ++f;
      f += frames - 1;
    } else if (frames < 0) {
      ++f;
      while (f > 0 && at(f) >= t) --f;
      f += frames + 1;
    }
    if (f < 0) f = 0;
    if (frames != 0) t = at(f);
  }
  int32_t low = play_has_range() ? play_range_in() : 0;
  int32_t high = play_has_range() ? play_range_out() : demo_length;
  if (t < low) t = low;
  if (t > high) t = high;
  play_seek(t);
}

void play_set_speed(double s) {
  if (s <= 0) return;
  base_time = play_time();
  anchor = timer_now();
  speed = s;
  apply_output();
}

double play_speed() { return speed; }

void play_change_speed(int direction) {
  const int count = static_cast<int>(sizeof play_speeds / sizeof play_speeds[0]);
  int i = 0;
  while (i < count - 1 && play_speeds[i] < speed) ++i;
  if (direction > 0 && play_speeds[i] <= speed && i < count - 1) ++i;
  if (direction < 0 && i > 0) --i;
  play_set_speed(play_speeds[i]);
}

bool play_music_held() { return !muted && !paused && speed != 1.0; }

void play_set_range(int32_t in, int32_t out) {
  range_in = in;
  range_out = out;
}

void play_set_in(int32_t time) {
  range_in = time;
  if (range_out >= 0 && range_out <= range_in) range_out = -1;
}

void play_set_out(int32_t time) {
  range_out = time;
  if (range_in >= 0 && range_in >= range_out) range_in = -1;
  // An out point at 0 leaves nothing to play.
  if (range_out <= 0) range_out = -1;
}

void play_clear_range() { range_in = range_out = -1; }
int32_t play_range_in() { return range_in >= 0 ? range_in : 0; }
int32_t play_range_out() { return range_out >= 0 ? range_out : demo_length; }
bool play_has_range() { return range_in >= 0 || range_out >= 0; }

bool play_tick(bool loop, bool* looped) {
  if (looped) *looped = false;
  if (paused) return false;
  int32_t t = play_time();
  if (play_has_range()) {
    if (t < play_range_out()) return false;
    play_seek(play_range_in());
    if (looped) *looped = true;
    return false;
  }
  // The first frame at or past the end is the last one, as in the demo, unless the player loops.
  if (t < demo_length) return false;
  if (!loop) return true;
  play_seek(0);
  if (looped) *looped = true;
  return false;
}

void play_sync_music() {
  if (muted) return;
  if (MUSICSTREAM) set_music_position(play_time());
  output_on = audible();
  if (output_on) BASS_Start();
  else BASS_Stop();
}

int32_t play_music_ms() {
  uint32_t pos = MUSICPOSITION();
  if (pos == 0xFFFFFFFFu) return -1;
  return static_cast<int32_t>(static_cast<int64_t>(pos) * 1000 / music_bytes_per_second);
}
