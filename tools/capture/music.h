// The demo's music as the capture reads it: decoded with libvorbisfile from a given time on, 16-bit
// interleaved, starting again at its end as the demo's music does.
#pragma once
#include <stdint.h>
#include <stdio.h>

#include <memory>
#include <string>

class capture_music {
 public:
  // Reads the file's bytes: fread's contract (0 with ferror set is a read error).
  using reader = size_t (*)(void* buffer, size_t size, size_t count, FILE* file);

  capture_music();
  ~capture_music();
  // READ stands in for fread (the tests' failing disk).
  bool open(const std::string& path, int32_t from_ms, std::string& error, reader read = fread);
  int rate() const { return rate_; }
  int channels() const { return channels_; }
  // FRAMES frames into PCM (FRAMES * channels() values). False with ERROR set when the file cannot be
  // read or decoded any more: an error is never taken for the music's end.
  bool read(int16_t* pcm, int64_t frames, std::string& error);

 struct file;  // the decoder and its source, for libvorbisfile's callbacks

 private:
  std::unique_ptr<file> f_;
  std::string path_;
  int rate_ = 0, channels_ = 0;
};
