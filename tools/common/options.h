// The tools' option values: one parser for numbers, one for times and ranges of the sequence, one for
// sizes, and the one wording every tool refuses a bad value with: "OPTION: expected WHAT (for example
// X)".
#pragma once
#include <stdint.h>

#include <string>

// A decimal number: an optional minus, digits with at most one point ("12", "0.5", ".5", "-2"), at
// most 16 characters. No exponents, signs elsewhere, spaces or text after it.
bool tool_parse_number(const std::string& text, double& value);
// A whole number from MIN to MAX: digits only, at most 9.
bool tool_parse_whole(const std::string& text, int min, int max, int& value);
// WIDTHxHEIGHT, each a whole number from MIN to MAX.
bool tool_parse_size(const std::string& text, int min, int max, int& width, int& height);

// A time of the sequence in seconds ("26.7", not negative), into whole milliseconds (rounded) from 0
// to the end of the sequence.
bool tool_parse_seconds(const std::string& text, int32_t& ms);
// A time of the sequence in whole milliseconds, 0 to the end of the sequence.
bool tool_parse_ms(const std::string& text, int32_t& ms);
// Two times of the sequence in seconds, the first before the second.
bool tool_parse_range(const std::string& from, const std::string& to, int32_t& from_ms, int32_t& to_ms);

// The message for a value of OPTION that is not WHAT: "OPTION: expected WHAT (for example EXAMPLE)".
std::string tool_expected(const std::string& option, const std::string& what, const std::string& example);
// The messages of the three time parsers.
std::string tool_seconds_expected(const std::string& option);
std::string tool_ms_expected(const std::string& option);
std::string tool_range_expected(const std::string& option);
// What the usage texts say of a time in seconds: "0 to " and the length in whole seconds.
std::string tool_seconds_span();
