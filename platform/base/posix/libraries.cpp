// Library loading with the names the system uses: "OpenGL32.dll" and "glu32.dll" are the system's GL and
// GLU libraries (or, with the platform setting VYR_GL=portable, the portable GL linked into this
// module), the bare names "TL" and "WM" the modules that lie beside this one; any other name is a path,
// relative names searched in the executable's directory, then the current directory.
#include <dlfcn.h>
#include <string.h>
#include <strings.h>

#include <string>

#include "base_module.h"
#include "gl_portable.h"
#include "gl_portable_choice.h"
#include "path_open.h"

namespace {

std::string this_module_dir() {
  Dl_info info;
  if (!dladdr(reinterpret_cast<void*>(&this_module_dir), &info) || !info.dli_fname) return ".";
  std::string p(info.dli_fname);
  size_t slash = p.rfind('/');
  return slash == std::string::npos ? "." : p.substr(0, slash);
}

// The handles of the portable GL's two "libraries": their symbols come from gl_portable_proc.
char portable_gl_library, portable_glu_library;

bool is_portable(void* handle) { return handle == &portable_gl_library || handle == &portable_glu_library; }

// The portable GL finds the ES 2.0 functions and the current context through SDL, which the programs
// that make the contexts have loaded; without SDL in the process, through EGL.
void* sdl_or_egl(const char* sdl_name, const char* egl_name) {
  if (void* p = dlsym(RTLD_DEFAULT, sdl_name)) return p;
  static void* egl = dlopen("libEGL.so.1", RTLD_NOW | RTLD_LOCAL);
  return egl ? dlsym(egl, egl_name) : nullptr;
}

void* open_portable(void* handle) {
  gl_portable_set_loader(reinterpret_cast<void* (*)(const char*)>(sdl_or_egl("SDL_GL_GetProcAddress", "eglGetProcAddress")));
  gl_portable_set_context_query(reinterpret_cast<void* (*)()>(sdl_or_egl("SDL_GL_GetCurrentContext", "eglGetCurrentContext")));
  return handle;
}

}  // namespace

BASE_EXPORT void* SYS_DlOpen(const char* name) {
  if (!name || !*name) return nullptr;
  if (gl_portable_chosen() && strcasecmp(name, "OpenGL32.dll") == 0) return open_portable(&portable_gl_library);
  if (gl_portable_chosen() && strcasecmp(name, "glu32.dll") == 0) return open_portable(&portable_glu_library);
  if (strcasecmp(name, "OpenGL32.dll") == 0) {
    void* h = dlopen("libGL.so.1", RTLD_NOW | RTLD_LOCAL);
    return h ? h : dlopen("libGL.so", RTLD_NOW | RTLD_LOCAL);
  }
  if (strcasecmp(name, "glu32.dll") == 0) {
    void* h = dlopen("libGLU.so.1", RTLD_NOW | RTLD_LOCAL);
    return h ? h : dlopen("libGLU.so", RTLD_NOW | RTLD_LOCAL);
  }
  if (strcmp(name, "TL") == 0 || strcmp(name, "WM") == 0)
    return dlopen((this_module_dir() + "/" + name + ".so").c_str(), RTLD_NOW | RTLD_LOCAL);
  for (const std::string& p : path_library_candidates(name))
    if (void* h = dlopen(p.c_str(), RTLD_NOW | RTLD_LOCAL)) return h;
  return nullptr;
}

// "wglGetProcAddress" asked of the GL library is its GLX counterpart.
BASE_EXPORT void* SYS_DlGetProc(void* handle, const char* name) {
  if (!handle || !name) return nullptr;
  if (is_portable(handle)) return gl_portable_proc(name);
  if (strcmp(name, "wglGetProcAddress") == 0) {
    if (void* p = dlsym(handle, "glXGetProcAddressARB")) return p;
    return dlsym(handle, "glXGetProcAddress");
  }
  return dlsym(handle, name);
}

BASE_EXPORT void SYS_DlClose(void* handle) {
  if (handle && !is_portable(handle)) dlclose(handle);
}
