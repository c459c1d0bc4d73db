// The program's random generator (see random.h).
#include "Modules/Base/random.h"

std::mt19937 base_random_gen(0u);

uint32_t base_random_range(uint32_t range) {
  return (uint32_t)(((uint64_t)base_random_gen() * range) >> 32);
}
