// Library loading in the browser: the modules are linked into the program (modules.h here), so
// "OpenGL32.dll" and "glu32.dll" are the portable GL over WebGL, "TL" and "WM" the linked-in modules.
// "wglGetProcAddress" is among the portable GL's own names.
#include "base_module.h"
#include "modules.h"

BASE_EXPORT void* SYS_DlOpen(const char* name) {
  if (!name || !*name) return nullptr;
  return web_module_open(name);
}

BASE_EXPORT void* SYS_DlGetProc(void* handle, const char* name) { return web_module_proc(handle, name); }

// The linked-in modules stay for the whole run.
BASE_EXPORT void SYS_DlClose(void* handle) {}
