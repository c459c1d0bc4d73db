// Name resolution on Windows: the file system itself takes both separators and ignores letter case, so
// names pass through unchanged. The executable's directory comes from the module file name.
#include "path_open.h"

#include <windows.h>

std::string path_resolve(const char* name) { return std::string(name ? name : ""); }

FILE* path_fopen(const char* name, const char* mode) { return name && mode ? ::fopen(name, mode) : nullptr; }

std::string path_executable_dir() {
  char buf[MAX_PATH];
  DWORD n = GetModuleFileNameA(nullptr, buf, sizeof buf);
  if (n == 0 || n >= sizeof buf) return std::string();
  std::string p(buf, n);
  size_t sep = p.find_last_of("\\/");
  return sep == std::string::npos ? std::string() : p.substr(0, sep);
}
