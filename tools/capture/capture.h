// The capture's command line (options.cpp), the container and codecs chosen from the output's name
// (format.cpp), and the times of its frames (capture.cpp).
#pragma once
#include <stdint.h>

#include <string>

#include "demo/sequence.h"

struct capture_options {
  // Frames per second as a fraction (60000/1001 for the NTSC rate); 60 by default.
  int fps_num = 60;
  int fps_den = 1;
  int32_t from_ms = 0;
  int32_t to_ms = demo_length;
  int width = 800, height = 600;
  bool stretch = false;   // fill the video's size instead of keeping the 4:3 picture with black bars
  int quality = -1;       // the encoder's constant quality (lower is better); -1: the codec's default
  bool lossless = false;  // FFV1 and FLAC in Matroska: every frame as drawn
  int motion_blur = 1;    // sub-frames averaged into each frame
  double shutter = 0.5;   // the part of a frame's time the sub-frames spread over
  bool force = false;     // replace an existing output
  std::string output;     // the video file, or with png the directory of PNG frames and a WAV
  bool png = false;
  std::string hashes;  // file of one hash per raw frame; empty: none
  // The H.264 encoder's preset (--preset) and threads (0: its own choice; not on the command line).
  // Beside the software rasteriser on a 2-core machine "ultrafast" on one thread (the pipeline's own)
  // kept the capture closest to the render-only rate of the same frames (bench/capture.cpp): 2 ms of
  // processor a frame against 6 ms for "superfast", whose further threads cost a fifth more again.
  // The price is a larger file for the same quality: the whole sequence at 60 fps 237 MB against
  // 144 MB (93 s against 106 s to capture). One thread also makes the file the same on every machine.
  std::string x264_preset = "ultrafast";
  bool preset_given = false;  // --preset
  int encoder_threads = 1;
  bool help = false;
  bool version = false;
};

// Fills OPTIONS from the arguments (ARGV[0] is the program). False with ERROR set to one line naming
// the argument and what is expected. The container is checked by capture_format_for.
bool capture_parse_args(int argc, const char* const* argv, capture_options& options, std::string& error);
std::string capture_usage();

// What the options ask for: .mp4 H.264 with AAC, .mkv H.264 with Opus, .webm VP9 with Opus; lossless
// FFV1 with FLAC in .mkv; numbered PNG files with a WAV file for an image sequence.
struct capture_format {
  const char* muxer = nullptr;  // FFmpeg's name of the container
  const char* video = nullptr;  // encoder names
  const char* audio = nullptr;
  int max_quality = 0;          // the video encoder's quality scale runs 0 to this
  int default_quality = 0;
  bool rgb = false;             // the video keeps the drawn RGB values (PNG, lossless)
};
// False with ERROR set when the name has no known extension, the options do not fit the container or
// this FFmpeg lacks an encoder it needs.
bool capture_format_for(const capture_options& options, capture_format& format, std::string& error);

// Frame N of a capture shows demo time FROM + N * 1000 * DEN / NUM (whole milliseconds, rounded down);
// the frames run while that time is before TO.
int32_t capture_frame_time(const capture_options& o, int64_t n);
int64_t capture_frame_count(const capture_options& o);
// Sub-frame I of MOTION_BLUR within frame N: spread over the shutter's part of the frame from the
// frame's own time on (sub-frame 0 is the frame's time).
int32_t capture_subframe_time(const capture_options& o, int64_t n, int i);
// The music's sample at RATE, counted from the range's start, at the end of frame N; the last frame
// ends at the range's end.
int64_t capture_audio_end(const capture_options& o, int64_t n, int rate);
