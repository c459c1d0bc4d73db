// What the module tells of the system it runs on (processor, the home directory's variable, the
// debugger's log), and the module's start and end.
#include <string.h>

#include <thread>

#include "base_module.h"

namespace {

SYS_CPU_T cpu_info;

}  // namespace

const char* base_home_variable() { return "HOME"; }

// A debugger reads standard error here: nothing more to write.
void base_debugger_log(const char*) {}

BASE_EXPORT void SYS_BaseInit(void* handle, int32_t argc, char** argv, SYS_CPU_T** cpu) {
  cpu_info.count = static_cast<int32_t>(std::thread::hardware_concurrency());
  strncpy(cpu_info.vendor, "unknown", sizeof cpu_info.vendor - 1);
  if (cpu) *cpu = &cpu_info;
}

// Nothing to release; the log keeps working after it.
BASE_EXPORT void SYS_BaseDone(void) {}
