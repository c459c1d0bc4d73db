// Windows: what the module tells of the system (processor, the home directory's variable, the
// debugger's log), and the module's start and end.
#include <windows.h>

#include <string.h>

#include "base_module.h"

namespace {

SYS_CPU_T cpu_info;

}  // namespace

// The user's profile directory.
const char* base_home_variable() { return "USERPROFILE"; }

// The debugger, where a program without a console is read.
void base_debugger_log(const char* text) { OutputDebugStringA(text); }

BASE_EXPORT void SYS_BaseInit(void* handle, int32_t argc, char** argv, SYS_CPU_T** cpu) {
  SYSTEM_INFO si;
  GetSystemInfo(&si);
  cpu_info.count = static_cast<int32_t>(si.dwNumberOfProcessors);
  strncpy(cpu_info.vendor, "unknown", sizeof cpu_info.vendor - 1);
  if (cpu) *cpu = &cpu_info;
}

// Nothing to release; the log keeps working after it.
BASE_EXPORT void SYS_BaseDone(void) {}
