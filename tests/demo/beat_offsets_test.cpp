// The beat offsets: 1001 entries from MT19937 seeded with 0, the same on every run.
#include <gtest/gtest.h>

#include <random>

#include "Modules/Base/random.h"
#include "demo/slots.h"

TEST(BeatOffsets, BeginWithTheKnownValuesAndRepeat) {
  base_random_gen.seed(0);  // the program's generator as it starts
  demo_fill_beat_offsets();
  EXPECT_EQ(BEATOFFSETS[0], 274);
  EXPECT_EQ(BEATOFFSETS[1], 296);
  EXPECT_EQ(BEATOFFSETS[2], 357);
  EXPECT_EQ(BEATOFFSETS[3], 422);
  EXPECT_EQ(BEATOFFSETS[47], 339);   // the last beat of segment 2
  EXPECT_EQ(BEATOFFSETS[109], 317);  // the last beat of segment 5
  EXPECT_EQ(BEATOFFSETS[1000], 155);
  // Every entry, the last (index 1000) included, is the generator's output scaled into 0 to 499.
  std::mt19937 reference(0);
  for (int i = 0; i <= 1000; ++i) {
    uint64_t x = reference();
    ASSERT_EQ(BEATOFFSETS[i], static_cast<int32_t>((x * 500) >> 32)) << i;
    ASSERT_GE(BEATOFFSETS[i], 0);
    ASSERT_LE(BEATOFFSETS[i], 499);
  }
  int32_t first[1001];
  std::copy(BEATOFFSETS, BEATOFFSETS + 1001, first);
  base_random_gen.seed(0);
  demo_fill_beat_offsets();
  EXPECT_TRUE(std::equal(first, first + 1001, BEATOFFSETS));
}
