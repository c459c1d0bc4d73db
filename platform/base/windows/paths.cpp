// The program's directories on Windows, and the module's start and end.
#include <windows.h>

#include <stdlib.h>
#include <string.h>

#include <string>

#include "base_module.h"

namespace {

std::string executable_dir() {
  char buf[MAX_PATH];
  DWORD n = GetModuleFileNameA(nullptr, buf, sizeof buf);
  if (n == 0 || n >= sizeof buf) return std::string();
  std::string p(buf, n);
  size_t sep = p.find_last_of("\\/");
  return sep == std::string::npos ? std::string() : p.substr(0, sep);
}

SYS_CPU_T cpu_info;
std::string path_result;

}  // namespace

// Kind 1: the base directory, the executable's directory (or %VYR_BASEDIR% when set, as on Linux).
// Kind 2: the user's profile directory. Other kinds: empty. The text stays valid until the next call.
BASE_EXPORT const char* SYS_PathGet(int32_t kind, const char* unused) {
  path_result.clear();
  if (kind == 1) {
    const char* over = getenv("VYR_BASEDIR");
    path_result = (over && *over) ? over : executable_dir();
  } else if (kind == 2) {
    const char* home = getenv("USERPROFILE");
    path_result = home ? home : "";
  }
  return path_result.c_str();
}

BASE_EXPORT void SYS_BaseInit(void* handle, int32_t argc, char** argv, SYS_CPU_T** cpu) {
  SYSTEM_INFO si;
  GetSystemInfo(&si);
  cpu_info.count = static_cast<int32_t>(si.dwNumberOfProcessors);
  strncpy(cpu_info.vendor, "unknown", sizeof cpu_info.vendor - 1);
  if (cpu) *cpu = &cpu_info;
}

// Nothing to release; the log keeps working after it.
BASE_EXPORT void SYS_BaseDone(void) {}
