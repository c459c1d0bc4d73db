// The millisecond timer on the monotonic clock.
#include <time.h>

#include "base_module.h"

namespace {

int64_t now_ms() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// Taken at module load, so the timer already counts before any reset.
int64_t start_ms = now_ms();

}  // namespace

BASE_EXPORT void SYS_TimerReset(void) { start_ms = now_ms(); }

// Subtracts in 64 bits first, so only the elapsed time has to fit 32 bits (about 24 days).
BASE_EXPORT int32_t SYS_TimerGet(void) { return static_cast<int32_t>(now_ms() - start_ms); }
