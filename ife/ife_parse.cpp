// The text rules of the .ife format.
#include "ife/ife_parse.h"

#include <errno.h>
#include <float.h>
#include <math.h>
#include <stdlib.h>

#include <charconv>

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Skips a run of digits from I; false when there is none.
bool digits(const std::string& s, size_t& i) {
  size_t start = i;
  while (i < s.size() && is_digit(s[i])) ++i;
  return i > start;
}

}  // namespace

std::string ife_trim(const std::string& text) {
  size_t b = 0, e = text.size();
  while (b < e && is_blank(text[b])) ++b;
  while (e > b && is_blank(text[e - 1])) --e;
  return text.substr(b, e - b);
}

bool ife_parse_int(const std::string& text, int64_t& value) {
  size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  if (i >= text.size()) return false;
  uint64_t v = 0;
  for (; i < text.size(); ++i) {
    if (!is_digit(text[i])) return false;
    v = v * 10 + static_cast<uint64_t>(text[i] - '0');
    if (v > (uint64_t(1) << 62)) return false;  // far beyond any count; keeps the sum exact
  }
  value = negative ? -static_cast<int64_t>(v) : static_cast<int64_t>(v);
  return true;
}

bool ife_parse_real(const std::string& text, double& value) {
  size_t i = 0;
  while (i < text.size() && is_blank(text[i])) ++i;
  size_t start = i;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  size_t number = i;  // where the digits start; from_chars takes no '+'
  if (!digits(text, i)) return false;
  if (i < text.size() && text[i] == '.') {
    ++i;
    if (!digits(text, i)) return false;
  }
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    if (!digits(text, i)) return false;
  }
  if (i != text.size()) return false;
  double v = 0;
#ifdef __EMSCRIPTEN__
  // The browser build's C++ library has no from_chars for floating point; its strtod reads the text
  // checked above the same way (the locale there is always "C", so '.' is the decimal point).
  const std::string digits_only(text, number, i - number);
  errno = 0;
  char* end = nullptr;
  v = strtod(digits_only.c_str(), &end);
  if (end != digits_only.c_str() + digits_only.size()) return false;
  if (errno == ERANGE) {
    // Too small for a double: the value is 0; too large: not a usable number.
    if (isinf(v)) return false;
    v = 0;
  }
#else
  auto r = std::from_chars(text.data() + number, text.data() + i, v);
  if (r.ec == std::errc::result_out_of_range) {
    // Too small for a double: the value is 0; too large: not a usable number.
    size_t e = text.find_first_of("eE", number);
    if (e == std::string::npos || text[e + 1] != '-') return false;
    v = 0;
  } else if (r.ec != std::errc() || r.ptr != text.data() + i) {
    return false;
  }
#endif
  value = text[start] == '-' ? -v : v;
  return true;
}

double ife_round_even(double v) {
  double r = floor(v);
  double diff = v - r;
  if (diff > 0.5 || (diff == 0.5 && fmod(r, 2.0) != 0.0)) r += 1.0;
  return r;
}

std::string ife_key_field(const std::string& line, int n) {
  const size_t len = line.size();
  size_t start = 0;  // the field's first character
  size_t cur = 0;    // the character the scan starts after
  size_t end = 0;
  for (int k = 1;; ++k) {
    end = cur + 1;
    while (end < len && line[end] != ' ') ++end;
    if (k >= n) break;
    cur = end;
    start = end + 1;
  }
  if (start >= len) return std::string();
  if (end > len) end = len;
  return ife_trim(line.substr(start, end - start));
}

ife_keys ife_parse_key(const std::string& line) {
  double f[11];
  for (int n = 1; n <= 11; ++n) {
    double v;
    f[n - 1] = ife_parse_real(ife_key_field(line, n), v) ? v : 0.0;
  }
  auto as_float = [](double v) { return fabs(v) <= FLT_MAX ? static_cast<float>(v) : 0.0f; };
  ife_keys k;
  double frame = ife_round_even(f[0]);
  k.FRAME = frame >= INT32_MIN && frame <= INT32_MAX ? static_cast<int32_t>(frame) : 0;
  k.X = as_float(f[1]);
  k.Y = as_float(f[2]);
  // The low 8 bits of the rounded value; fmod is exact, and every double this large is a multiple
  // of 256.
  double mode = fmod(ife_round_even(f[3]), 256.0);
  if (mode < 0) mode += 256.0;
  k.MODE = static_cast<uint8_t>(mode);
  k.ROTATION = as_float(f[4]);
  k.WIDTH = as_float(f[5]);
  k.HEIGHT = as_float(f[6]);
  k.RED = as_float(f[7]);
  k.GREEN = as_float(f[8]);
  k.BLUE = as_float(f[9]);
  k.ALPHA = as_float(f[10]);
  return k;
}
