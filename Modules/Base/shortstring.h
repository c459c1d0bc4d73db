// The system's string of at most 255 single-byte characters: one length byte, then the characters, 256
// bytes in all. Bytes past the length are kept as they are (scene names round-trip byte for byte).
#pragma once
#include <stdint.h>
#include <string.h>

#include <string>

struct shortstring {
  uint8_t len;
  char chars[255];
};
static_assert(sizeof(shortstring) == 256, "a name is 256 bytes");

// Sets S to TEXT, cut to 255 characters; the bytes past the new length are left untouched.
inline void ss_set(shortstring& s, const std::string& text) {
  size_t n = text.size() > 255 ? 255 : text.size();
  s.len = static_cast<uint8_t>(n);
  memcpy(s.chars, text.data(), n);
}

inline shortstring ss_make(const std::string& text) {
  shortstring s;
  memset(&s, 0, sizeof s);
  ss_set(s, text);
  return s;
}

inline std::string ss_str(const shortstring& s) { return std::string(s.chars, s.len); }
