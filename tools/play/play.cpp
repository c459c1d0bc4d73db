// The player's command line and clock.
#include "tools/play/play.h"

#include <bass.h>
#include <bass_layer.h>

#include <string.h>

#include "Modules/Base/Base.h"
#include "Quarvex/records.h"
#include "demo/frame_loop.h"
#include "demo/slots.h"
#include "sound/sound.h"
#include "tools/view/view.h"

namespace {

// The demo's music is 44.1 kHz 16-bit stereo: the audio layer's positions count its bytes.
constexpr int64_t music_bytes_per_second = 44100 * 4;

int32_t base_time = 0;     // demo time at ANCHOR
uint32_t anchor = 0;       // the timer's value when BASE_TIME held
bool paused = false;
bool muted = false;

uint32_t timer_now() { return static_cast<uint32_t>(SYS_TIMERGET()); }

// Empties a scene's particle pool, as it is when the sequence starts.
void clear_particles(_QVX_SCENE& scene) {
  if (!scene.PARTICLE) return;
  for (int32_t i = 0; i < scene.PARTICLES; ++i) scene.PARTICLE[i].DELETED = 1;
}

}  // namespace

bool play_parse_args(int argc, const char* const* argv, play_options& o, std::string& error) {
  o = play_options();
  bool window_given = false;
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
  return true;
}

std::string play_usage() {
  return "usage: vyr-play [--window | --fullscreen] [--size WxH] [--start SECONDS] [--loop] [--mute]\n"
         "                [--help] [--version]\n"
         "Plays the demo in a window, with seeking and looping.\n"
         "  --window          a normal window (the default)\n"
         "  --fullscreen      the desktop's full screen, without changing the display mode\n"
         "  --size WxH        the window's size (default 800x600); the picture keeps its aspect\n"
         "  --start SECONDS   start at this time of the sequence, 0 to 129 (default 0)\n"
         "  --loop            start again at 0 at the end, music included\n"
         "  --mute            no sound\n"
         "  --help            this text\n"
         "  --version         the program's version\n"
         "Keys: Escape or Q quits; Space pauses and resumes; Left/Right seek 5 s back/forward,\n"
         "Page Up/Page Down 20 s; Home restarts; F toggles full screen.\n";
}

int32_t play_time() {
  if (paused) return base_time;
  return base_time + static_cast<int32_t>(timer_now() - anchor);
}

bool play_paused() { return paused; }

void play_seek(int32_t time) {
  if (time < 0) time = 0;
  if (time > demo_length) time = demo_length;
  if (!muted && MUSICSTREAM) {
    // Music that has played to its end is started again before it is moved.
    if (BASS_ChannelIsActive(MUSICSTREAM) != BASS_ACTIVE_PLAYING) {
      MUSICPLAY(CURRENTMUSIC < 0 ? 0 : CURRENTMUSIC);
      if (paused) BASS_Stop();  // starting a stream resumes the output
    }
    BASS_ChannelSetPosition(MUSICSTREAM, static_cast<DWORD>(time * music_bytes_per_second / 1000) & ~3u);
  }
  base_time = time;
  anchor = timer_now();
  clear_particles(GYAR02);
  clear_particles(ROBOT);
}

void play_pause(bool pause) {
  if (pause == paused) return;
  if (pause) {
    base_time = play_time();
    paused = true;
    if (!muted) BASS_Stop();
  } else {
    anchor = timer_now();
    paused = false;
    if (!muted) BASS_Start();
  }
}

void play_start(int32_t time, bool mute) {
  muted = mute;
  paused = false;
  if (!mute) MUSICPLAY(0);
  play_seek(time);
}

int32_t play_music_ms() {
  uint32_t pos = MUSICPOSITION();
  if (pos == 0xFFFFFFFFu) return -1;
  return static_cast<int32_t>(static_cast<int64_t>(pos) * 1000 / music_bytes_per_second);
}
