// Library loading on Windows: "OpenGL32.dll" and "glu32.dll" are the system's own, the bare names "TL"
// and "WM" the modules that lie beside this one (TL.dll, WM.dll); any other name goes to LoadLibraryA
// as it stands, with Windows' own search order.
#include <windows.h>

#include <string.h>

#include <string>

#include "base_module.h"

namespace {

// The directory of this module, from the address of one of its functions.
std::string this_module_dir() {
  HMODULE self = nullptr;
  if (!GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                          reinterpret_cast<LPCSTR>(&this_module_dir), &self))
    return ".";
  char buf[MAX_PATH];
  DWORD n = GetModuleFileNameA(self, buf, sizeof buf);
  if (n == 0 || n >= sizeof buf) return ".";
  std::string p(buf, n);
  size_t sep = p.find_last_of("\\/");
  return sep == std::string::npos ? "." : p.substr(0, sep);
}

}  // namespace

BASE_EXPORT void* SYS_DlOpen(const char* name) {
  if (!name || !*name) return nullptr;
  if (strcmp(name, "TL") == 0 || strcmp(name, "WM") == 0)
    return LoadLibraryA((this_module_dir() + "\\" + name + ".dll").c_str());
  return LoadLibraryA(name);
}

BASE_EXPORT void* SYS_DlGetProc(void* handle, const char* name) {
  if (!handle || !name) return nullptr;
  return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(handle), name));
}

BASE_EXPORT void SYS_DlClose(void* handle) {
  if (handle) FreeLibrary(static_cast<HMODULE>(handle));
}
