// Library loading of the Win32 subset on the system's dynamic loader.
#include <windows.h>

#include <dlfcn.h>
#include <limits.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <string>

#include "path_open.h"

namespace {

std::string exe_dir() {
  char buf[4096];
  ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return ".";
  buf[n] = 0;
  std::string p(buf);
  size_t slash = p.rfind('/');
  return slash == std::string::npos ? "." : p.substr(0, slash);
}

}  // namespace

extern "C" HMODULE LoadLibraryA(LPCSTR name) {
  if (!name || !*name) return nullptr;
  std::string n(name);
  for (char& c : n)
    if (c == '\\') c = '/';
  void* h = nullptr;
  if (n[0] == '/') {
    h = ::dlopen(path_resolve(n.c_str()).c_str(), RTLD_NOW | RTLD_LOCAL);
  } else {
    // The Windows search order for a relative name: the executable's directory, then the current one.
    std::string in_exe = path_resolve((exe_dir() + "/" + n).c_str());
    if (::access(in_exe.c_str(), F_OK) == 0) h = ::dlopen(in_exe.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!h) {
      // Opened by its absolute path, so the library knows where it lies after the current
      // directory changes (the Base module finds its neighbours that way).
      std::string in_cwd = path_resolve(n.c_str());
      char abs[PATH_MAX];
      if (::realpath(in_cwd.c_str(), abs)) h = ::dlopen(abs, RTLD_NOW | RTLD_LOCAL);
    }
  }
  return reinterpret_cast<HMODULE>(h);
}

extern "C" FARPROC GetProcAddress(HMODULE module, LPCSTR name) {
  if (!module || !name) return nullptr;
  return reinterpret_cast<FARPROC>(::dlsym(module, name));
}

extern "C" BOOL FreeLibrary(HMODULE module) {
  return module && ::dlclose(module) == 0;
}

extern "C" DWORD GetModuleFileNameA(HMODULE module, LPSTR buffer, DWORD size) {
  if (!buffer || size == 0) return 0;
  ssize_t n = ::readlink("/proc/self/exe", buffer, size - 1);
  if (n < 0) n = 0;
  buffer[n] = 0;
  return static_cast<DWORD>(n);
}
