// The program's directories and the module's start and end.
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <string>
#include <thread>

#include "base_module.h"

namespace {

std::string executable_dir() {
  char buf[4096];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return std::string();
  buf[n] = 0;
  std::string p(buf);
  size_t slash = p.rfind('/');
  return slash == std::string::npos ? std::string() : p.substr(0, slash);
}

SYS_CPU_T cpu_info;
std::string path_result;

}  // namespace

// Kind 1: the base directory, where the program's data lies: the executable's directory, or
// $VYR_BASEDIR when set (tests and tools that run beside the run tree). Kind 2: the home directory.
// Other kinds: empty. The text stays valid until the next call.
BASE_EXPORT const char* SYS_PathGet(int32_t kind, const char* unused) {
  path_result.clear();
  if (kind == 1) {
    const char* over = getenv("VYR_BASEDIR");
    path_result = (over && *over) ? over : executable_dir();
  } else if (kind == 2) {
    const char* home = getenv("HOME");
    path_result = home ? home : "";
  }
  return path_result.c_str();
}

BASE_EXPORT void SYS_BaseInit(void* handle, int32_t argc, char** argv, SYS_CPU_T** cpu) {
  cpu_info.count = static_cast<int32_t>(std::thread::hardware_concurrency());
  strncpy(cpu_info.vendor, "unknown", sizeof cpu_info.vendor - 1);
  if (cpu) *cpu = &cpu_info;
}

// Nothing to release; the log keeps working after it.
BASE_EXPORT void SYS_BaseDone(void) {}
