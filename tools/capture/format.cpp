// The container and codecs chosen from the capture's output name and options.
#include <ctype.h>
#include <string.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include "tools/capture/capture.h"

namespace {

// The dot must come after the last slash, so "out.d/video" gives an empty string, while
// "clips/A.MP4" gives ".mp4" with its dot. The cast to unsigned char is needed because tolower is
// undefined for negative char values.
std::string lower_extension(const std::string& path) {
  size_t slash = path.find_last_of('/');
  size_t dot = path.find_last_of('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
  std::string ext = path.substr(dot);
  for (char& c : ext) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
  return ext;
}

}  // namespace

// The format is filled in first because the checks after it read its codecs, muxer and quality
// limit. F can therefore already be set when a later check returns false.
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
  // Quality 0 counts as given, hence >= 0. This comes before the range check, which would let a 0
  // through here.
  if (o.quality >= 0 && (o.png || o.lossless)) {
    error = std::string("--quality: ") + (o.png ? "--png" : "--lossless") + " keeps every pixel; it has no quality to set";
    return false;
  }
  if (o.preset_given && strcmp(f.video, "libx264") != 0) {
    error = std::string("--preset: only for H.264 (.mp4 or .mkv), not ") + f.video;
    return false;
  }
  // The command line accepts up to 63 for every container, so 55 gets this far with .mp4 and is
  // refused, but passes with .webm.
  if (o.quality > f.max_quality) {
    error = "--quality: expected 0 to " + std::to_string(f.max_quality) + " for " + f.video;
    return false;
  }
  // Which encoders exist depends on how the FFmpeg in use was built, so both names are looked up.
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

