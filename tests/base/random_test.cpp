// The program's random generator: MT19937 seeded with 0, draws scaled by multiplication (the start-up's
// beat offsets begin 274, 296, 357, 422).
#include <gtest/gtest.h>

#include "Modules/Base/random.h"

TEST(RandomGenerator, SeededWithZeroAndScaledByMultiplication) {
  EXPECT_TRUE(base_random_gen == std::mt19937(0u)) << "nothing drew before this test";
  const uint32_t first[] = {274, 296, 357, 422};
  for (uint32_t expected : first) EXPECT_EQ(base_random_range(500), expected);
}
