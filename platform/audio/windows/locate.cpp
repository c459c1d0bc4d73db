// Where the program finds the audio library on Windows: it is linked by name ("bass.dll") and loaded
// at its first call (delay-loaded), from modules\ beside the executable, wherever the current
// directory is. Linked into the program itself, as the delay-load helper's notification hook.
#include <windows.h>
#include <delayimp.h>
#include <string.h>

#include <string>

#include "path_open.h"

namespace {

FARPROC WINAPI locate(unsigned notify, PDelayLoadInfo info) {
  if (notify != dliNotePreLoadLibrary || !info || !info->szDll || _stricmp(info->szDll, "bass.dll") != 0)
    return nullptr;
  std::string dir = path_executable_dir();
  if (dir.empty()) return nullptr;
  return reinterpret_cast<FARPROC>(LoadLibraryA((dir + "\\modules\\bass.dll").c_str()));
}

}  // namespace

extern "C" {
PfnDliHook __pfnDliNotifyHook2 = locate;
}
