// The millisecond timer on Windows' performance counter.
#include <windows.h>

#include "base_module.h"

namespace {

int64_t now_ms() {
  static const int64_t freq = [] {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return static_cast<int64_t>(f.QuadPart);
  }();
  LARGE_INTEGER c;
  QueryPerformanceCounter(&c);
  // Whole seconds and the remainder apart, so the product cannot overflow on a long uptime.
  int64_t t = static_cast<int64_t>(c.QuadPart);
  return t / freq * 1000 + t % freq * 1000 / freq;
}

int64_t start_ms = now_ms();

}  // namespace

BASE_EXPORT void SYS_TimerReset(void) { start_ms = now_ms(); }

BASE_EXPORT int32_t SYS_TimerGet(void) { return static_cast<int32_t>(now_ms() - start_ms); }
