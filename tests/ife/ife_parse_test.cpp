// The text rules of .ife files: key lines, integer lines, rounding; and the easing of key values.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ife/ife_draw.h"
#include "ife/ife_parse.h"

namespace {

struct KeyCase {
  const char* line;
  std::vector<float> values;  // FRAME X Y MODE ROTATION WIDTH HEIGHT RED GREEN BLUE ALPHA; rest 0
};

std::vector<float> key_values(const ife_keys& k) {
  return {static_cast<float>(k.FRAME), k.X, k.Y, static_cast<float>(k.MODE), k.ROTATION, k.WIDTH,
          k.HEIGHT, k.RED, k.GREEN, k.BLUE, k.ALPHA};
}

TEST(IfeKeyLine, FieldsByTheSingleSpaceRule) {
  const KeyCase cases[] = {
      {"0 512 384 0 0 1024 768 255 255 255 0", {0, 512, 384, 0, 0, 1024, 768, 255, 255, 255, 0}},
      {"100 512 384 1 -45.5 1024 768 255 128 0 255", {100, 512, 384, 1, -45.5f, 1024, 768, 255, 128, 0, 255}},
      // Only three numbers: everything else, ALPHA included, is 0.
      {"10 20 30", {10, 20, 30}},
      // Two spaces make an empty field: X is 0 and the rest shift by one.
      {"10  20 30", {10, 0, 20, 30}},
      // Fields are trimmed; a tab is not a separator.
      {"10\t 20", {10, 20}},
      // Past the eleventh field nothing is read.
      {"1 2 3 4 5 6 7 8 9 10 11 12", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
      {"", {}},
      // Number forms: sign, fraction, exponent.
      {"+7 -3.25e1 1E2 0.5e-1 -0", {7, -32.5f, 100, 0, 0}},
      // Not numbers of the form: 0.
      {"5 abc 1. .5 1e 1x +-1 0x10 inf nan", {5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      // Values that do not fit their field: 0 (beyond a float; FRAME beyond 32 bits).
      {"3e9 1e39 -1e39 2 1e-400", {0, 0, 0, 2, 0}},
  };
  for (const KeyCase& c : cases) {
    std::vector<float> want = c.values;
    want.resize(11, 0.0f);
    EXPECT_EQ(key_values(ife_parse_key(c.line)), want) << "line \"" << c.line << "\"";
  }
}

TEST(IfeKeyLine, FrameAndModeRoundHalvesToEven) {
  struct {
    const char* line;
    int32_t frame;
    uint8_t mode;
  } cases[] = {
      {"2.5 0 0 1.5", 2, 2},   {"3.5 0 0 2.5", 4, 2},   {"-2.5 0 0 0.5", -2, 0},
      {"2.51 0 0 1.49", 3, 1}, {"-0.5 0 0 -1", 0, 255}, {"7 0 0 257", 7, 1},
      {"0 0 0 -256.5", 0, 0},  {"0 0 0 1e300", 0, 0},   {"2147483647 0 0 255.5", 2147483647, 0},
  };
  for (const auto& c : cases) {
    ife_keys k = ife_parse_key(c.line);
    EXPECT_EQ(k.FRAME, c.frame) << c.line;
    EXPECT_EQ(k.MODE, c.mode) << c.line;
  }
}

TEST(IfeIntegerLine, OnlyDecimalIntegers) {
  struct {
    const char* text;
    bool ok;
    int64_t value;
  } cases[] = {
      {"12", true, 12},  {"-3", true, -3},     {"+4", true, 4},   {"007", true, 7},
      {"", false, 0},    {"-", false, 0},      {"1 2", false, 0}, {"2.0", false, 0},
      {"0x10", false, 0}, {"1e3", false, 0},   {"99999999999999999999999", false, 0},
  };
  for (const auto& c : cases) {
    int64_t v = -999;
    EXPECT_EQ(ife_parse_int(c.text, v), c.ok) << "\"" << c.text << "\"";
    if (c.ok) {
      EXPECT_EQ(v, c.value) << c.text;
    }
  }
}

TEST(IfeEase, ModesFromZeroTo255AtHalfTime) {
  EXPECT_FLOAT_EQ(ife_ease(0, 0, 255, 0.5f), 127.5f);
  EXPECT_NEAR(ife_ease(1, 0, 255, 0.5f), 180.31f, 0.01f);
  EXPECT_NEAR(ife_ease(2, 0, 255, 0.5f), 74.69f, 0.01f);
  // Other modes interpolate linearly.
  EXPECT_FLOAT_EQ(ife_ease(7, 0, 255, 0.5f), 127.5f);
  // Ends of the span, falling values.
  for (uint8_t mode : {0, 1, 2, 200}) {
    EXPECT_FLOAT_EQ(ife_ease(mode, 100, -20, 0), 100) << int(mode);
    EXPECT_NEAR(ife_ease(mode, 100, -20, 1), -20, 1e-4) << int(mode);
  }
}

}  // namespace
