// The capture's parts: its command line, the container and codecs chosen from the output's name, the
// music read as the audio layer decodes it, and the video file written through FFmpeg's libraries.
#pragma once
#include <stdint.h>
#include <stdio.h>

#include <memory>
#include <string>

struct capture_options {
  int fps = 60;
  int32_t from_ms = 0;
  int32_t to_ms = 129000;
  int width = 800, height = 600;
  int quality = -1;  // the encoder's constant quality (lower is better); -1: the codec's default
  std::string output;
  std::string hashes;  // file of one hash per raw frame; empty: none
  bool help = false;
  bool version = false;
};

// Fills OPTIONS from the arguments (ARGV[0] is the program). False with ERROR set to one line naming
// the argument and what is expected. The container is checked by capture_format_for.
bool capture_parse_args(int argc, const char* const* argv, capture_options& options, std::string& error);
std::string capture_usage();

// What a file name asks for: .mp4 H.264 with AAC, .mkv H.264 with Opus, .webm VP9 with Opus.
struct capture_format {
  const char* muxer = nullptr;  // FFmpeg's name of the container
  const char* video = nullptr;  // encoder names
  const char* audio = nullptr;
  int max_quality = 0;          // the video encoder's quality scale runs 0 to this
  int default_quality = 0;
};
// False with ERROR set when the name has no known extension or this FFmpeg lacks an encoder it needs.
bool capture_format_for(const std::string& path, capture_format& format, std::string& error);

// Frame N of a capture shows demo time FROM + N * 1000 / FPS (whole milliseconds, rounded down); the
// frames run while that time is before TO.
int32_t capture_frame_time(const capture_options& o, int64_t n);
int64_t capture_frame_count(const capture_options& o);

// The demo's music, decoded with libvorbisfile from a given time on, 16-bit interleaved; it starts
// again at its end, as the demo's music does.
class capture_music {
 public:
  capture_music();
  ~capture_music();
  bool open(const std::string& path, int32_t from_ms, std::string& error);
  int rate() const { return rate_; }
  int channels() const { return channels_; }
  // FRAMES frames into PCM (FRAMES * channels() values).
  void read(int16_t* pcm, int64_t frames);

 private:
  struct file;
  std::unique_ptr<file> f_;
  int rate_ = 0, channels_ = 0;
};

// The video file: opened for a format, a picture size, a frame rate and the music's rate and channels;
// takes the 800x600 RGB frames and the music's samples in order.
class capture_writer {
 public:
  capture_writer();
  ~capture_writer();
  bool open(const std::string& path, const capture_format& format, const capture_options& options,
            int audio_rate, int audio_channels, std::string& error);
  // One frame: 800x600 RGB, top row first; scaled into the video's size, aspect kept, black bars.
  bool add_frame(const uint8_t* rgb, std::string& error);
  // FRAMES interleaved 16-bit frames of the music.
  bool add_audio(const int16_t* pcm, int frames, std::string& error);
  // Sends what the encoders hold and completes the file.
  bool finish(std::string& error);
  // Closes the file and removes it.
  void discard();

 private:
  struct state;
  std::unique_ptr<state> s_;
};
