// The debug log: standard error, unbuffered so that lines of a crashing or exiting process are kept.
#include <stdarg.h>
#include <stdio.h>

#include "base_module.h"

BASE_EXPORT void SYS_DbgLog(const char* text) {
  if (!text) return;
  fputs(text, stderr);
  fflush(stderr);
}

BASE_EXPORT void SYS_DbgPrintf(const char* format, ...) {
  if (!format) return;
  va_list ap;
  va_start(ap, format);
  vfprintf(stderr, format, ap);
  va_end(ap);
  fflush(stderr);
}

// The last error of the module's services (0 = none).
static int32_t last_error = 0;
BASE_EXPORT void errClear(void) { last_error = 0; }
BASE_EXPORT void errSetLastError(int32_t code) { last_error = code; }
BASE_EXPORT int32_t errGetLastError(void) { return last_error; }
