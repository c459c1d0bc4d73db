// The program's random generator (see random.h).
#include "Modules/Base/random.h"

std::mt19937 RANDOMGEN(0u);

uint32_t RANDOMRANGE(uint32_t range) {
  return (uint32_t)(((uint64_t)RANDOMGEN() * range) >> 32);
}
