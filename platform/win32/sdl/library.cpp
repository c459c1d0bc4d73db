// Library loading of the Win32 subset on the system's dynamic loader.
#include <windows.h>

#include <dlfcn.h>
#include <string.h>
#include <unistd.h>

#include <string>

#include "path_open.h"

extern "C" HMODULE LoadLibraryA(LPCSTR name) {
  if (!name || !*name) return nullptr;
  // The Windows search order for a relative name: the executable's directory, then the current one.
  for (const std::string& p : path_library_candidates(name))
    if (void* h = ::dlopen(p.c_str(), RTLD_NOW | RTLD_LOCAL)) return reinterpret_cast<HMODULE>(h);
  return nullptr;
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
