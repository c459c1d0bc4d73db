// The text rules of the .ife format (ife_type.h): trimming, integer lines and key lines.
#pragma once
#include <stdint.h>

#include <string>

#include "ife/ife_type.h"

// TEXT without blanks (space, tab, CR, LF) at both ends.
std::string ife_trim(const std::string& text);

// A decimal integer: an optional sign and at least one digit, nothing else. False when TEXT is not
// one or does not fit 64 bits.
bool ife_parse_int(const std::string& text, int64_t& value);

// A decimal real: optional leading blanks, an optional sign, digits, an optional '.' and digits, an
// optional exponent (E or e, optional sign, digits). False when TEXT is not one or lies beyond the
// range of a double.
bool ife_parse_real(const std::string& text, double& value);

// V rounded to the nearest integer, halves to the even neighbour.
double ife_round_even(double v);

// Field N (1 to 11) of a key line. Field 1 starts at the first character; the scan for a field's end
// begins after the character it stands on (the first character, or the space that ended the field
// before) and stops at a space or the end of the line; the next field starts after that space. So two
// spaces in a row make an empty field, and fields past the end of the line are empty. The field is
// returned trimmed.
std::string ife_key_field(const std::string& line, int n);

// A key from its line: fields 1 to 11 into FRAME, X, Y, MODE, ROTATION, WIDTH, HEIGHT, RED, GREEN,
// BLUE, ALPHA. A field that is empty, missing or not a number reads as 0, and so does one that does not
// fit its value (beyond a float, or FRAME beyond 32 bits). FRAME and MODE are rounded halves to even;
// MODE keeps the low 8 bits.
ife_keys ife_parse_key(const std::string& line);
