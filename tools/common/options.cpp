// The tools' option values.
#include "tools/common/options.h"

#include <stdlib.h>

#include "demo/sequence.h"

// Checks the characters and length of a value before converting it, so strtod and atoi see only
// plain digits, one point or a leading minus. Seconds build on the decimal parser and a range on
// seconds; milliseconds and sizes build on the whole-number parser. Every parser writes its
// outputs only once the full value is accepted, so a refusal leaves the caller's variables alone.
bool tool_parse_number(const std::string& text, double& value) {
  const size_t digits = text.compare(0, 1, "-") == 0 ? 1 : 0;
  const std::string body = text.substr(digits);
  // With no point, find and rfind both give npos and agree; "1.2.3" gives 1 and 3 and is refused.
  if (text.size() > 16 || body.empty() || body == "." || body.find_first_not_of("0123456789.") != std::string::npos ||
      body.find('.') != body.rfind('.'))
    return false;
  value = strtod(text.c_str(), nullptr);
  return true;
}

bool tool_parse_whole(const std::string& text, int min, int max, int& value) {
  // Nine digits reach at most 999999999, which fits an int, so atoi cannot overflow.
  if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos) return false;
  const int v = atoi(text.c_str());
  if (v < min || v > max) return false;
  value = v;
  return true;
}

bool tool_parse_size(const std::string& text, int min, int max, int& width, int& height) {
  const size_t x = text.find_first_of("xX");
  if (x == std::string::npos) return false;
  int w = 0, h = 0;
  if (!tool_parse_whole(text.substr(0, x), min, max, w) || !tool_parse_whole(text.substr(x + 1), min, max, h))
    return false;
  width = w;
  height = h;
  return true;
}

bool tool_parse_seconds(const std::string& text, int32_t& ms) {
  double s = 0;
  // The tiny allowance accepts a product that rounding pushes just past the end.
  if (text.compare(0, 1, "-") == 0 || !tool_parse_number(text, s) || s * 1000.0 > demo_length + 1e-6) return false;
  const int32_t v = static_cast<int32_t>(s * 1000.0 + 0.5);
  if (v > demo_length) return false;
  ms = v;
  return true;
}

bool tool_parse_ms(const std::string& text, int32_t& ms) {
  int v = 0;
  if (!tool_parse_whole(text, 0, demo_length, v)) return false;
  ms = v;
  return true;
}

bool tool_parse_range(const std::string& from, const std::string& to, int32_t& from_ms, int32_t& to_ms) {
  int32_t a = 0, b = 0;
  // Compared after rounding: 1.0001 and 1.0002 both become 1000 ms and are refused.
  if (!tool_parse_seconds(from, a) || !tool_parse_seconds(to, b) || a >= b) return false;
  from_ms = a;
  to_ms = b;
  return true;
}

std::string tool_expected(const std::string& option, const std::string& what, const std::string& example) {
  return option + ": expected " + what + " (for example " + example + ")";
}

std::string tool_seconds_span() { return "0 to " + std::to_string(demo_length_seconds); }

std::string tool_seconds_expected(const std::string& option) {
  return tool_expected(option, "seconds from " + tool_seconds_span(), "26.7");
}

std::string tool_ms_expected(const std::string& option) {
  return tool_expected(option, "whole milliseconds from 0 to " + std::to_string(demo_length), "26700");
}

std::string tool_range_expected(const std::string& option) {
  return tool_expected(option, "two times in seconds from " + tool_seconds_span() + ", the first before the second",
                       "26.7 30");
}
