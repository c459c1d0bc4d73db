// The debug log: standard error, unbuffered so that lines of a crashing or exiting process are kept.
// On Windows every text goes to the debugger as well (OutputDebugStringA), where a program without a
// console is read.
#include <stdarg.h>
#include <stdio.h>

#include <string>

#include "base_module.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

void to_debugger(const char* text) {
#ifdef _WIN32
  OutputDebugStringA(text);
#else
  (void)text;
#endif
}

}  // namespace

BASE_EXPORT void SYS_DbgLog(const char* text) {
  if (!text) return;
  fputs(text, stderr);
  fflush(stderr);
  to_debugger(text);
}

BASE_EXPORT void SYS_DbgPrintf(const char* format, ...) {
  if (!format) return;
  va_list ap;
  va_start(ap, format);
  va_list again;
  va_copy(again, ap);
  int n = vsnprintf(nullptr, 0, format, ap);
  va_end(ap);
  std::string text(n > 0 ? (size_t)n : 0, '\0');
  if (n > 0) vsnprintf(&text[0], text.size() + 1, format, again);
  va_end(again);
  fputs(text.c_str(), stderr);
  fflush(stderr);
  to_debugger(text.c_str());
}

// The last error of the module's services (0 = none).
static int32_t last_error = 0;
BASE_EXPORT void errClear(void) { last_error = 0; }
BASE_EXPORT void errSetLastError(int32_t code) { last_error = code; }
BASE_EXPORT int32_t errGetLastError(void) { return last_error; }
