// The capture's output through FFmpeg's libraries: a video file with its sound, or numbered PNG files
// with a WAV file. Takes the 800x600 RGB frames and the music's samples in order.
#pragma once
#include <stdint.h>

#include <memory>
#include <string>

#include "tools/capture/capture.h"

// The order of the channels the writer takes for FORMAT and OPTIONS: blue first where the picture goes
// into YUV at its drawn size (libswscale converts that order at a third of the cost of its general
// path), red first everywhere else.
bool capture_takes_bgr(const capture_format& format, const capture_options& options);

class capture_writer {
 public:
  capture_writer();
  ~capture_writer();
  // PATH is the file to write (with png, the directory for the frames and music.wav).
  bool open(const std::string& path, const capture_format& format, const capture_options& options,
            int audio_rate, int audio_channels, std::string& error);
  // Whether add_frame takes blue first (capture_takes_bgr of the opened format and options).
  bool takes_bgr() const;
  // One frame: 800x600, three bytes per pixel in the order above, top row first; scaled into the
  // video's size, with black bars unless stretched.
  bool add_frame(const uint8_t* pixels, std::string& error);
  // FRAMES interleaved 16-bit frames of the music.
  bool add_audio(const int16_t* pcm, int frames, std::string& error);
  // Sends what the encoders hold and completes the file.
  bool finish(std::string& error);
  // The bytes written so far.
  int64_t bytes() const;
  int64_t frames() const;

 private:
  struct state;
  std::unique_ptr<state> s_;
};
