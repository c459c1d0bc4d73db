// Library loading of the Win32 subset in a browser: the modules are linked into the program and found
// by their names (modules.h), whatever directory the name gives.
#include <string.h>

#include "modules.h"
#include "web_window.h"

extern "C" HMODULE LoadLibraryA(LPCSTR name) {
  if (!name || !*name) return nullptr;
  return reinterpret_cast<HMODULE>(web_module_open(name));
}

extern "C" FARPROC GetProcAddress(HMODULE module, LPCSTR name) {
  return reinterpret_cast<FARPROC>(web_module_proc(module, name));
}

extern "C" BOOL FreeLibrary(HMODULE module) { return module ? TRUE : FALSE; }

// The program lies in the base directory that the page gives it.
extern "C" DWORD GetModuleFileNameA(HMODULE module, LPSTR buffer, DWORD size) {
  if (!buffer || size == 0) return 0;
  const char* path = "/vyr/vyr";
  strncpy(buffer, path, size - 1);
  buffer[size - 1] = 0;
  return static_cast<DWORD>(strlen(buffer));
}
