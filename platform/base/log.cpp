// The debug log: standard error, unbuffered so that lines of a crashing or exiting process are kept.
// Every text goes to the side's debugger log as well (base_debugger_log).
#include <stdarg.h>
#include <stdio.h>

#include <string>

#include "base_module.h"

BASE_EXPORT void SYS_DbgLog(const char* text) {
  if (!text) return;
  fputs(text, stderr);
  fflush(stderr);
  base_debugger_log(text);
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
  base_debugger_log(text.c_str());
}

// The last error of the module's services (0 = none).
static int32_t last_error = 0;
BASE_EXPORT void errClear(void) { last_error = 0; }
BASE_EXPORT void errSetLastError(int32_t code) { last_error = code; }
BASE_EXPORT int32_t errGetLastError(void) { return last_error; }
