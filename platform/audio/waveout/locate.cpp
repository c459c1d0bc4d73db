// Where the program finds the audio library on Windows: it is linked by name ("bass.dll") and loaded
// at its first call (delay-loaded), from modules\ beside the executable, wherever the current
// directory is. Linked into the program itself, as the delay-load helper's notification hook.
#include <windows.h>
#include <delayimp.h>
#include <string.h>

namespace {

FARPROC WINAPI locate(unsigned notify, PDelayLoadInfo info) {
  if (notify != dliNotePreLoadLibrary || !info || !info->szDll || _stricmp(info->szDll, "bass.dll") != 0)
    return nullptr;
  char path[MAX_PATH];
  DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) return nullptr;
  char* sep = strrchr(path, '\\');
  const char tail[] = "modules\\bass.dll";
  size_t dir = sep ? (size_t)(sep - path) + 1 : 0;
  if (dir + sizeof tail > MAX_PATH) return nullptr;
  memcpy(path + dir, tail, sizeof tail);
  return reinterpret_cast<FARPROC>(LoadLibraryA(path));
}

}  // namespace

extern "C" {
PfnDliHook __pfnDliNotifyHook2 = locate;
}
