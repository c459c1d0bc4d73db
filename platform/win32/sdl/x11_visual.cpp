// Finding the X visual whose GL buffers are exactly those of a pixel format. GLX treats depth and
// stencil sizes as minimums and prefers the largest, so a request for 24 depth bits and no stencil can
// come back with 32 depth bits or a stencil buffer; Win32's pixel format is what the context gets. The
// X and GLX libraries are the ones SDL uses, reached at run time so the program links neither.
#include "x11_visual.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <dlfcn.h>

namespace {

// GLX attribute names (glXGetConfig).
enum {
  GLX_USE_GL = 1,
  GLX_LEVEL = 3,
  GLX_RGBA = 4,
  GLX_DOUBLEBUFFER = 5,
  GLX_STEREO = 6,
  GLX_AUX_BUFFERS = 7,
  GLX_RED_SIZE = 8,
  GLX_GREEN_SIZE = 9,
  GLX_BLUE_SIZE = 10,
  GLX_ALPHA_SIZE = 11,
  GLX_DEPTH_SIZE = 12,
  GLX_STENCIL_SIZE = 13,
  GLX_ACCUM_RED_SIZE = 14,
  GLX_SAMPLES = 100001,
};

typedef Display* (*XOpenDisplay_t)(const char*);
typedef int (*XCloseDisplay_t)(Display*);
typedef XVisualInfo* (*XGetVisualInfo_t)(Display*, long, XVisualInfo*, int*);
typedef int (*XFree_t)(void*);
typedef int (*glXGetConfig_t)(Display*, XVisualInfo*, int, int*);

int config(glXGetConfig_t get, Display* dpy, XVisualInfo* vi, int attr) {
  int v = 0;
  return get(dpy, vi, attr, &v) == 0 ? v : -1;
}

}  // namespace

unsigned long x11_exact_visual(const PIXELFORMATDESCRIPTOR& p) {
  void* x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
  void* gl = dlopen("libGL.so.1", RTLD_NOW | RTLD_LOCAL);
  unsigned long found = 0;
  if (x11 && gl) {
    auto open = reinterpret_cast<XOpenDisplay_t>(dlsym(x11, "XOpenDisplay"));
    auto close = reinterpret_cast<XCloseDisplay_t>(dlsym(x11, "XCloseDisplay"));
    auto visuals = reinterpret_cast<XGetVisualInfo_t>(dlsym(x11, "XGetVisualInfo"));
    auto xfree = reinterpret_cast<XFree_t>(dlsym(x11, "XFree"));
    auto get = reinterpret_cast<glXGetConfig_t>(dlsym(gl, "glXGetConfig"));
    Display* dpy = (open && close && visuals && xfree && get) ? open(nullptr) : nullptr;
    if (dpy) {
      XVisualInfo tmpl{};
      tmpl.screen = DefaultScreen(dpy);
      int n = 0;
      XVisualInfo* list = visuals(dpy, VisualScreenMask, &tmpl, &n);
      int best_score = -1;
      for (int i = 0; list && i < n; ++i) {
        XVisualInfo* vi = &list[i];
        if (config(get, dpy, vi, GLX_USE_GL) != 1 || config(get, dpy, vi, GLX_RGBA) != 1) continue;
        if (config(get, dpy, vi, GLX_LEVEL) != 0) continue;
        if (config(get, dpy, vi, GLX_DOUBLEBUFFER) != ((p.dwFlags & PFD_DOUBLEBUFFER) ? 1 : 0)) continue;
        if (config(get, dpy, vi, GLX_STEREO) != ((p.dwFlags & PFD_STEREO) ? 1 : 0)) continue;
        if (config(get, dpy, vi, GLX_RED_SIZE) != p.cRedBits) continue;
        if (config(get, dpy, vi, GLX_GREEN_SIZE) != p.cGreenBits) continue;
        if (config(get, dpy, vi, GLX_BLUE_SIZE) != p.cBlueBits) continue;
        if (config(get, dpy, vi, GLX_ALPHA_SIZE) != p.cAlphaBits) continue;
        if (config(get, dpy, vi, GLX_DEPTH_SIZE) != p.cDepthBits) continue;
        if (config(get, dpy, vi, GLX_STENCIL_SIZE) != p.cStencilBits) continue;
        if ((config(get, dpy, vi, GLX_ACCUM_RED_SIZE) > 0) != (p.cAccumRedBits > 0)) continue;
        // Among exact matches: no multisampling, no auxiliary buffers, and the screen's own depth.
        int score = 0;
        if (config(get, dpy, vi, GLX_SAMPLES) <= 0) score += 4;
        if (config(get, dpy, vi, GLX_AUX_BUFFERS) <= 0) score += 2;
        if (vi->depth == DefaultDepth(dpy, tmpl.screen)) score += 1;
        if (score > best_score) {
          best_score = score;
          found = vi->visualid;
        }
      }
      if (list) xfree(list);
      close(dpy);
    }
  }
  if (gl) dlclose(gl);
  if (x11) dlclose(x11);
  return found;
}
