// The capture's command line and its --help text.
#include "tools/capture/capture.h"

#include <algorithm>
#include <iterator>

#include "demo/sequence.h"
#include "tools/common/exit.h"
#include "tools/common/options.h"

namespace {

// "N", "N/M" or a decimal "N.NNN" as a fraction NUM/DEN.
bool parse_rate(const std::string& text, int& num, int& den) {
  // A fraction is kept as typed, so "60000/1001" stays exact. Its two parts are only bounded one
  // by one here; the caller checks that the ratio is a permitted rate.
  size_t slash = text.find('/');
  if (slash != std::string::npos)
    return tool_parse_whole(text.substr(0, slash), 1, 1000000, num) && tool_parse_whole(text.substr(slash + 1), 1, 1000000, den);
  size_t dot = text.find('.');
  if (dot == std::string::npos) {
    den = 1;
    return tool_parse_whole(text, 1, 240, num);
  }
  std::string whole = text.substr(0, dot), part = text.substr(dot + 1);
  // "30." is refused, and three digits at most keep the denominator at 1000 or below.
  if (part.empty() || part.size() > 3) return false;
  int w = 0, p = 0;
  // An empty whole part counts as 0, so ".5" parses as 5/10. The digits after the dot are read as
  // a plain number.
  if (!(whole.empty() || tool_parse_whole(whole, 0, 240, w)) || !tool_parse_whole(part, 0, 999, p)) return false;
  den = 1;
  // The denominator comes from the number of digits, not their value, so leading zeros keep their
  // weight: "29.05" has p = 5 and den = 100, giving 2905/100, and "29.97" gives 2997/100.
  for (size_t i = 0; i < part.size(); ++i) den *= 10;
  num = w * den + p;
  return num > 0;
}

}  // namespace

// Arguments are read from left to right into a freshly reset O, and a repeated option overwrites
// its earlier value, except for the output, which may be named once. Rules that involve several
// options wait until the loop is over, so the order of the arguments doesn't matter to them. On
// false, O may be partly filled.
bool capture_parse_args(int argc, const char* const* argv, capture_options& o, std::string& error) {
  o = capture_options();
  bool output_given = false;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i], v;
    auto value = [&]() {
      if (i + 1 >= argc) return false;
      v = argv[++i];
      return true;
    };
    // The limits are compared by multiplying, without rounding: 60000/1001 passes since 60000 is
    // at most 240 * 1001 and at least 1001, while 0.5 parses as 5/10 and fails because 5 is below
    // 10.
    if (a == "--fps") {
      // 1 to 240 frames per second, whatever the fraction.
      if (!value() || !parse_rate(v, o.fps_num, o.fps_den) ||
          static_cast<int64_t>(o.fps_num) > 240LL * o.fps_den || o.fps_num < o.fps_den) {
        error = tool_expected(a, "frames per second from 1 to 240: a whole number, a fraction or a decimal",
                              "30, 60000/1001 or 29.97");
        return false;
      }
    } else if (a == "--from" || a == "--to") {
      int32_t& ms = a == "--from" ? o.from_ms : o.to_ms;
      if (!value() || !tool_parse_seconds(v, ms)) {
        error = tool_seconds_expected(a);
        return false;
      }
    } else if (a == "--size") {
      // The parser checks the range and the remainders check for even numbers, so 801x600 is
      // refused here.
      if (!value() || !tool_parse_size(v, 16, 4096, o.width, o.height) || o.width % 2 || o.height % 2) {
        error = tool_expected(a, "WIDTHxHEIGHT, even numbers from 16 to 4096", "1280x720");
        return false;
      }
    } else if (a == "--stretch") {
      o.stretch = true;
    } else if (a == "--quality") {
      // 63 is the widest limit of the encoders. The output's name may still follow, so
      // capture_format_for applies the limit of the encoder chosen.
      if (!value() || !tool_parse_whole(v, 0, 63, o.quality)) {
        error = tool_expected(a, "the encoder's constant quality, 0 (best) to 51 for H.264, 63 for VP9", "18");
        return false;
      }
    } else if (a == "--preset") {
      // x264's own presets, fastest first.
      static const char* const presets[] = {"ultrafast", "superfast", "veryfast", "faster", "fast",
                                            "medium", "slow", "slower", "veryslow"};
      if (!value() || std::find_if(std::begin(presets), std::end(presets), [&](const char* p) { return v == p; }) ==
                          std::end(presets)) {
        error = tool_expected(a,
                              "one of the H.264 encoder's presets, ultrafast, superfast, veryfast, faster, fast, "
                              "medium, slow, slower or veryslow",
                              "ultrafast");
        return false;
      }
      o.x264_preset = v;
      // Kept apart from the preset's value, so that capture_format_for can refuse a preset asked
      // for with another encoder without tripping over the default one.
      o.preset_given = true;
    } else if (a == "--lossless") {
      o.lossless = true;
    } else if (a == "--motion-blur") {
      if (!value() || !tool_parse_whole(v, 1, 64, o.motion_blur)) {
        error = tool_expected(a, "the number of sub-frames per frame, 1 to 64", "4");
        return false;
      }
    } else if (a == "--shutter") {
      // Written as !(x > 0.0) so that a NaN is refused too; x <= 0.0 would be false for it.
      if (!value() || !tool_parse_number(v, o.shutter) || !(o.shutter > 0.0) || o.shutter > 1.0) {
        error = tool_expected(a, "the part of a frame's time the shutter is open, above 0 up to 1", "0.5");
        return false;
      }
    } else if (a == "--png") {
      if (!value() || v.empty()) {
        error = "--png: expected the directory for the numbered PNG frames and the WAV file";
        return false;
      }
      // Catches "a.mp4 --png d" and a second --png; the opposite order, "--png d a.mp4", is caught
      // where plain names are handled.
      if (output_given) {
        error = "--png: only one output (a video file or --png DIR)";
        return false;
      }
      o.output = v;
      o.png = true;
      output_given = true;
    } else if (a == "--force" || a == "-y") {
      o.force = true;
    } else if (a == "--hashes") {
      if (!value() || v.empty()) {
        error = "--hashes: expected the name of the file for the frames' hashes";
        return false;
      }
      o.hashes = v;
    } else if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a == "--version") {
      o.version = true;
    } else if (a.size() > 1 && a[0] == '-') {
      // A lone "-" is too short for this branch and is taken as an output name, as is an empty
      // argument, which the check after the loop refuses.
      error = a + ": unknown option (see --help)";
      return false;
    } else if (output_given) {
      error = a + ": only one output file";
      return false;
    } else {
      o.output = a;
      output_given = true;
    }
  }
  // Help and version need no output or range, so those checks are skipped. A bad argument anywhere
  // on the line has already returned an error by now.
  if (o.help || o.version) return true;
  if (!output_given || o.output.empty()) {
    error = "OUTPUT: expected the video file to write (.mp4, .mkv or .webm) or --png DIR";
    return false;
  }
  // Equal times are refused as well, so an accepted range is never empty.
  if (o.from_ms >= o.to_ms) {
    error = tool_range_expected("--from/--to");
    return false;
  }
  return true;
}

// The time span and the default end come from the shared helpers and the demo's length, but the
// other limits and defaults are typed into the text and must be changed together with the parser
// and the format table. TOOL_EXIT_CODES_TEXT follows a literal without a plus, so it has to be a
// string literal itself.
std::string capture_usage() {
  return "usage: vyr-capture [--fps N] [--from SECONDS] [--to SECONDS] [--size WxH] [--stretch]\n"
         "                   [--quality Q] [--preset P] [--lossless] [--motion-blur N]\n"
         "                   [--shutter S] [--hashes FILE] [--force] [--help] [--version]\n"
         "                   (OUTPUT | --png DIR)\n"
         "Renders the demo at a fixed frame rate into a video file with its music.\n"
         "  --fps N           frames per second, 1 to 240 (default 60), whole (30), a fraction\n"
         "                    (60000/1001) or a decimal (29.97); frame n shows the demo at\n"
         "                    FROM + n * 1000 / N milliseconds, rounded down\n"
         "  --from SECONDS    start of the range, " + tool_seconds_span() + " (default 0)\n"
         "  --to SECONDS      end of the range, " + tool_seconds_span() + " (default " + std::to_string(demo_length_seconds) + ")\n"
         "  --size WxH        the video's size, even numbers (default 800x600); the picture keeps its\n"
         "                    4:3 aspect, centred with black bars\n"
         "  --stretch         fill the whole size instead (the picture loses its aspect)\n"
         "  --quality Q       constant quality, lower is better: 0 to 51 for H.264 (default 18),\n"
         "                    0 to 63 for VP9 (default 31)\n"
         "  --preset P        the H.264 encoder's speed: ultrafast (default; the fastest capture)\n"
         "                    to veryslow; a slower preset makes a smaller file of the same quality\n"
         "  --lossless        a master without loss: FFV1 video and FLAC sound, in a .mkv file\n"
         "  --motion-blur N   each frame the average of N sub-frames (in linear light) drawn at\n"
         "                    their own times over the shutter (default 1: none)\n"
         "  --shutter S       the part of a frame's time the sub-frames spread over, above 0 up to 1\n"
         "                    (default 0.5)\n"
         "  --png DIR         numbered PNG frames (000000.png, ...) and music.wav of the same range\n"
         "                    into the new directory DIR, in place of a video file\n"
         "  --hashes FILE     write one line per frame: its number, its time and a hash of its raw\n"
         "                    800x600 picture\n"
         "  --force, -y       replace an existing output\n"
         "  --help            this text\n"
         "  --version         the program's version\n"
         "OUTPUT's name chooses the container: .mp4 (H.264, AAC), .mkv (H.264, Opus), .webm (VP9,\n"
         "Opus). An existing OUTPUT is kept unless --force is given; the file appears when it is\n"
         "complete. Ctrl-C, SIGTERM or SIGHUP end the capture early with a playable file of the frames\n"
         "done (a second Ctrl-C skips the frames still queued).\n"
         TOOL_EXIT_CODES_TEXT;
}

