// The player's command line and its --help text.
#include "tools/play/play.h"

#include "tools/common/exit.h"
#include "tools/common/options.h"

#include "demo/sequence.h"

// Reads the arguments from left to right into the options, then checks the start time against the
// range once both are known, so their order on the command line does not matter. The first bad
// argument ends the parse with one message in error. Options read before it stay in o, so o is for
// use only after a true return.
bool play_parse_args(int argc, const char* const* argv, play_options& o, std::string& error) {
  // Drops whatever the caller's object held, so every option not given has its default.
  o = play_options();
  bool window_given = false, start_given = false;
  std::string start_text, range_text;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // Takes the next argument as the value and moves i onto it, so the loop does not read it again
    // as an option. A following option is taken too: "--size --loop" fails as a bad size.
    auto value = [&](std::string& out) {
      if (i + 1 >= argc) return false;
      out = argv[++i];
      return true;
    };
    std::string v;
    if (a == "--window" || a == "--fullscreen") {
      bool full = a == "--fullscreen";
      // Repeating the same choice is accepted; only the opposite one conflicts.
      if (window_given && full != o.fullscreen) {
        error = a + ": only one of --window and --fullscreen";
        return false;
      }
      window_given = true;
      o.fullscreen = full;
    } else if (a == "--size") {
      if (!value(v) || !tool_parse_size(v, 64, 16384, o.width, o.height)) {
        error = tool_expected(a, "WIDTHxHEIGHT, each 64 to 16384", "1280x720");
        return false;
      }
    } else if (a == "--start") {
      if (!value(v) || !tool_parse_seconds(v, o.start_ms)) {
        error = tool_seconds_expected(a);
        return false;
      }
      start_given = true;
      // Kept as typed, so the range message below can quote it.
      start_text = v;
    } else if (a == "--range") {
      std::string v2;
      // Both values are taken before parsing; with only one left, the second call fails and the
      // range is refused.
      if (!value(v) || !value(v2) || !tool_parse_range(v, v2, o.range_in, o.range_out)) {
        error = tool_range_expected(a);
        return false;
      }
      range_text = v + " " + v2;
    } else if (a == "--speed") {
      bool known = false;
      double s = 0;
      if (value(v) && tool_parse_number(v, s)) {
        // Compares numbers, not text, so "0.50" matches 0.5. A missing, malformed or unlisted
        // value leaves known false and ends in the one message below.
        for (double speed : play_speeds)
          if (s == speed) known = true;
        if (known) o.speed = s;
      }
      if (!known) {
        error = tool_expected(a, "0.25, 0.5, 1 or 2", "0.5");
        return false;
      }
    } else if (a == "--watch") {
      o.watch = true;
    } else if (a == "--loop") {
      o.loop = true;
    } else if (a == "--mute") {
      o.mute = true;
    } else if (a == "--help" || a == "-h") {
      // Only noted here: the loop goes on, so a bad argument after --help still fails.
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
    // With "--range 10 20" and no start, playback begins at 10000 ms. A start of 10 is accepted,
    // while 20 is refused, as 20000 is not below the end.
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

// The time span, the beat length and the exit codes come from the shared definitions, so the text
// follows them when they change.
std::string play_usage() {
  return "usage: vyr-play [--window | --fullscreen] [--size WxH] [--start SECONDS] [--loop] [--mute]\n"
         "                [--range FROM TO] [--speed X] [--watch] [--help] [--version]\n"
         "Plays the demo in a window, with seeking, looping, stepping and reloading.\n"
         "  --window          a normal window (the default)\n"
         "  --fullscreen      the desktop's full screen, without changing the display mode\n"
         "  --size WxH        the window's size (default 800x600); the picture keeps its aspect\n"
         "  --start SECONDS   start at this time of the sequence, " + tool_seconds_span() + " (default 0)\n"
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
         "(with Shift one beat of " + std::to_string(demo_beat_length) + " ms); - and = slower and faster; T shows the\n"
         "timeline (a click on its bar seeks).\n"
         TOOL_EXIT_CODES_TEXT;
}
