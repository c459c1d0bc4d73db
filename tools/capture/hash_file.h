// The capture's hash file: one line per frame, its number, its time and the MD5 of its raw 800x600 RGB
// picture; every write is checked.
#pragma once
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>

#include <string>

class capture_hashes {
 public:
  ~capture_hashes();
  bool open(const std::string& path, std::string& error);
  // Nothing to do when no file was opened.
  bool add(int64_t n, int32_t t, const uint8_t* rgb, size_t size, std::string& error);
  bool close(std::string& error);
  bool active() const { return f_ != nullptr; }

 private:
  bool failed(std::string& error);
  FILE* f_ = nullptr;
  std::string path_;
};
