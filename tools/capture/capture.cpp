// The capture's command line, formats and frame times.
#include "tools/capture/capture.h"

#include <math.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <iterator>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include "demo/frame_loop.h"
#include "tools/view/view.h"

namespace {

bool parse_int(const std::string& text, int min, int max, int& out) {
  if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos) return false;
  out = atoi(text.c_str());
  return out >= min && out <= max;
}

std::string lower_extension(const std::string& path) {
  size_t slash = path.find_last_of('/');
  size_t dot = path.find_last_of('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
  std::string ext = path.substr(dot);
  for (char& c : ext) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
  return ext;
}

// "N", "N/M" or a decimal "N.NNN" as a fraction NUM/DEN.
bool parse_rate(const std::string& text, int& num, int& den) {
  size_t slash = text.find('/');
  if (slash != std::string::npos)
    return parse_int(text.substr(0, slash), 1, 1000000, num) && parse_int(text.substr(slash + 1), 1, 1000000, den);
  size_t dot = text.find('.');
  if (dot == std::string::npos) {
    den = 1;
    return parse_int(text, 1, 240, num);
  }
  std::string whole = text.substr(0, dot), part = text.substr(dot + 1);
  if (part.empty() || part.size() > 3) return false;
  int w = 0, p = 0;
  if (!(whole.empty() || parse_int(whole, 0, 240, w)) || !parse_int(part, 0, 999, p)) return false;
  den = 1;
  for (size_t i = 0; i < part.size(); ++i) den *= 10;
  num = w * den + p;
  return num > 0;
}

}  // namespace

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
    if (a == "--fps") {
      // 1 to 240 frames per second, whatever the fraction.
      if (!value() || !parse_rate(v, o.fps_num, o.fps_den) ||
          static_cast<int64_t>(o.fps_num) > 240LL * o.fps_den || o.fps_num < o.fps_den) {
        error = "--fps: expected frames per second from 1 to 240: a whole number, a fraction such as 60000/1001 or a decimal such as 29.97";
        return false;
      }
    } else if (a == "--from" || a == "--to") {
      int32_t& ms = a == "--from" ? o.from_ms : o.to_ms;
      if (!value() || !view_parse_seconds(v, demo_length, ms)) {
        error = a + ": expected seconds from 0 to 129 (for example 26.7)";
        return false;
      }
    } else if (a == "--size") {
      if (!value() || !view_parse_size(v, 16, 4096, o.width, o.height) || o.width % 2 || o.height % 2) {
        error = "--size: expected WIDTHxHEIGHT, even numbers from 16 to 4096 (for example 1280x720)";
        return false;
      }
    } else if (a == "--stretch") {
      o.stretch = true;
    } else if (a == "--quality") {
      if (!value() || !parse_int(v, 0, 63, o.quality)) {
        error = "--quality: expected the encoder's constant quality, 0 (best) to 51 for H.264, 63 for VP9";
        return false;
      }
    } else if (a == "--preset") {
      // x264's own presets, fastest first.
      static const char* const presets[] = {"ultrafast", "superfast", "veryfast", "faster", "fast",
                                            "medium", "slow", "slower", "veryslow"};
      if (!value() || std::find_if(std::begin(presets), std::end(presets), [&](const char* p) { return v == p; }) ==
                          std::end(presets)) {
        error = "--preset: expected one of the H.264 encoder's presets, ultrafast, superfast, veryfast, faster, "
                "fast, medium, slow, slower or veryslow";
        return false;
      }
      o.x264_preset = v;
      o.preset_given = true;
    } else if (a == "--lossless") {
      o.lossless = true;
    } else if (a == "--motion-blur") {
      if (!value() || !parse_int(v, 1, 64, o.motion_blur)) {
        error = "--motion-blur: expected the number of sub-frames per frame, 1 to 64";
        return false;
      }
    } else if (a == "--shutter") {
      char* end = nullptr;
      if (!value() || v.empty() || v.find_first_not_of("0123456789.") != std::string::npos ||
          !((o.shutter = strtod(v.c_str(), &end)) > 0.0) || o.shutter > 1.0 || !end || *end) {
        error = "--shutter: expected the part of a frame's time the shutter is open, above 0 up to 1 (for example 0.5)";
        return false;
      }
    } else if (a == "--png") {
      if (!value() || v.empty()) {
        error = "--png: expected the directory for the numbered PNG frames and the WAV file";
        return false;
      }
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
  if (o.help || o.version) return true;
  if (!output_given || o.output.empty()) {
    error = "OUTPUT: expected the video file to write (.mp4, .mkv or .webm) or --png DIR";
    return false;
  }
  if (o.from_ms >= o.to_ms) {
    error = "--from/--to: expected a range within 0 to 129 s whose start is before its end";
    return false;
  }
  return true;
}

std::string capture_usage() {
  return "usage: vyr-capture [--fps N] [--from SECONDS] [--to SECONDS] [--size WxH] [--stretch]\n"
         "                   [--quality Q] [--preset P] [--lossless] [--motion-blur N]\n"
         "                   [--shutter S] [--hashes FILE] [--force] [--help] [--version]\n"
         "                   (OUTPUT | --png DIR)\n"
         "Renders the demo at a fixed frame rate into a video file with its music.\n"
         "  --fps N           frames per second, 1 to 240 (default 60), whole (30), a fraction\n"
         "                    (60000/1001) or a decimal (29.97); frame n shows the demo at\n"
         "                    FROM + n * 1000 / N milliseconds, rounded down\n"
         "  --from SECONDS    start of the range, 0 to 129 (default 0)\n"
         "  --to SECONDS      end of the range, 0 to 129 (default 129)\n"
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
         "done (a second Ctrl-C skips the frames still queued). Exit codes: 0 done, 1 failed while\n"
         "running, 2 bad command line or unusable input, 130 interrupted.\n";
}

bool capture_format_for(const capture_options& o, capture_format& f, std::string& error) {
  const std::string& path = o.output;
  std::string ext = lower_extension(path);
  if (o.png) {
    f = {"image2", "png", "pcm_s16le", 0, 0, true};
  } else if (o.lossless) {
    if (ext != ".mkv") {
      error = path + ": --lossless writes FFV1 and FLAC, which need a name ending in .mkv";
      return false;
    }
    f = {"matroska", "ffv1", "flac", 0, 0, true};
  } else if (ext == ".mp4") {
    f = {"mp4", "libx264", "aac", 51, 18, false};
  } else if (ext == ".mkv") {
    f = {"matroska", "libx264", "libopus", 51, 18, false};
  } else if (ext == ".webm") {
    f = {"webm", "libvpx-vp9", "libopus", 63, 31, false};
  } else {
    error = path + ": unknown container" + (ext.empty() ? std::string() : " \"" + ext + "\"") +
            " (expected a name ending in .mp4, .mkv or .webm, or --png DIR)";
    return false;
  }
  if (o.quality >= 0 && (o.png || o.lossless)) {
    error = std::string("--quality: ") + (o.png ? "--png" : "--lossless") + " keeps every pixel; it has no quality to set";
    return false;
  }
  if (o.preset_given && strcmp(f.video, "libx264") != 0) {
    error = std::string("--preset: only for H.264 (.mp4 or .mkv), not ") + f.video;
    return false;
  }
  if (o.quality > f.max_quality) {
    error = "--quality: expected 0 to " + std::to_string(f.max_quality) + " for " + f.video;
    return false;
  }
  for (const char* codec : {f.video, f.audio}) {
    if (!avcodec_find_encoder_by_name(codec)) {
      error = path + ": this FFmpeg has no " + codec + " encoder";
      return false;
    }
  }
  if (!av_guess_format(f.muxer, nullptr, nullptr)) {
    error = path + ": this FFmpeg cannot write " + f.muxer + " files";
    return false;
  }
  return true;
}

int32_t capture_frame_time(const capture_options& o, int64_t n) {
  return o.from_ms + static_cast<int32_t>(n * 1000 * o.fps_den / o.fps_num);
}

int64_t capture_frame_count(const capture_options& o) {
  // The smallest n whose time is at or past TO: n * 1000 * DEN >= span * NUM.
  const int64_t span = o.to_ms - o.from_ms;
  const int64_t step = 1000LL * o.fps_den;
  return (span * o.fps_num + step - 1) / step;
}

int32_t capture_subframe_time(const capture_options& o, int64_t n, int i) {
  if (i == 0) return capture_frame_time(o, n);
  const double frame_ms = 1000.0 * o.fps_den / o.fps_num;
  const double offset = floor(frame_ms * (static_cast<double>(n) + o.shutter * i / o.motion_blur) + 1e-9);
  return o.from_ms + static_cast<int32_t>(offset);
}

int64_t capture_audio_end(const capture_options& o, int64_t n, int rate) {
  const int64_t total = static_cast<int64_t>(o.to_ms - o.from_ms) * rate / 1000;
  if (n + 1 >= capture_frame_count(o)) return total;
  return std::min(total, (n + 1) * rate * o.fps_den / o.fps_num);
}
