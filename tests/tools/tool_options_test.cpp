// The option values every tool reads through tools/common: what each parser takes and refuses, and
// the one wording of the refusal.
#include <gtest/gtest.h>

#include "demo/sequence.h"
#include "tools/common/options.h"

// Feeds fixed texts to the option parsers and checks both the answer and the value handed back
// through the reference. Times are bounded by demo_length, so the cases hold only while it is
// 129000, which is asserted first. A range must also run forward: equal ends are refused like
// reversed ones.
TEST(ToolOptions, NumbersTimesAndRanges) {
  struct Case {
    const char* text;
    // 129.0004 is a number but no valid time, although whole milliseconds would make it 129000.
    bool number, seconds;
    int32_t ms;  // when taken as seconds
  } cases[] = {
      {"26.7", true, true, 26700},  {"0", true, true, 0},        {".5", true, true, 500},
      {"12.", true, true, 12000},   {"129", true, true, 129000}, {"129.0004", true, false, 0},
      {"129.5", true, false, 0},    {"-1", true, false, 0},      {"", false, false, 0},
      {".", false, false, 0},       {"-", false, false, 0},      {"1e2", false, false, 0},
      {"+1", false, false, 0},      {"1.2.3", false, false, 0},  {" 1", false, false, 0},
      {"0x10", false, false, 0},    {"12345678901234567", false, false, 0},
  };
  ASSERT_EQ(demo_length, 129000) << "the cases above name the end of the sequence";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    double v = -7;
    EXPECT_EQ(tool_parse_number(c.text, v), c.number);
    // -7 is a value no accepted case yields, so it shows whether the parser wrote.
    int32_t ms = -7;
    EXPECT_EQ(tool_parse_seconds(c.text, ms), c.seconds);
    EXPECT_EQ(ms, c.seconds ? c.ms : -7) << "a refused value leaves the old one";
  }
  int32_t from = -1, to = -1;
  EXPECT_TRUE(tool_parse_range("26.7", "30", from, to));
  EXPECT_EQ(from, 26700);
  EXPECT_EQ(to, 30000);
  for (auto r : {std::make_pair("30", "30"), std::make_pair("31", "30"), std::make_pair("10", "130")})
    EXPECT_FALSE(tool_parse_range(r.first, r.second, from, to)) << r.first << " " << r.second;
  EXPECT_TRUE(tool_parse_ms("129000", to));
  // The end itself is accepted, one millisecond more is not.
  EXPECT_FALSE(tool_parse_ms("129001", to));
  EXPECT_FALSE(tool_parse_ms("1.5", to));
  int w = 0, h = 0;
  EXPECT_TRUE(tool_parse_size("1280x720", 16, 4096, w, h));
  // Checks both sizes at once: 1280 * 10000 + 720.
  EXPECT_EQ(w * 10000 + h, 12800720);
  // 10 lies below the minimum of 16 and 9999 above the maximum of 4096; the others are malformed.
  for (const char* bad : {"1280", "x720", "1280x", "10x720", "1280x9999", "12 80x720", "1280x720x2"})
    EXPECT_FALSE(tool_parse_size(bad, 16, 4096, w, h)) << bad;
}

TEST(ToolOptions, OneWordingForRefusals) {
  EXPECT_EQ(tool_seconds_expected("--start"), "--start: expected seconds from 0 to 129 (for example 26.7)");
  EXPECT_EQ(tool_range_expected("--range"),
            "--range: expected two times in seconds from 0 to 129, the first before the second (for example 26.7 30)");
  EXPECT_EQ(tool_ms_expected("soon"), "soon: expected whole milliseconds from 0 to 129000 (for example 26700)");
}
