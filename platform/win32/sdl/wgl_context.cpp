// The WGL contexts of the Win32 subset on SDL's GL contexts, and the buffer swap.
#include "window_internal.h"

struct HGLRC__ {
  SDL_GLContext ctx = nullptr;
  HWND wnd = nullptr;  // the window whose pixel format the context was made for
};

namespace {
HGLRC current_rc = nullptr;
HDC current_dc = nullptr;
}  // namespace

namespace window_table {

void release_context_of(HWND wnd) {
  if (current_dc != &wnd->dc) return;
  SDL_GL_MakeCurrent(wnd->side.sdl, nullptr);
  current_dc = nullptr;
  current_rc = nullptr;
}

}  // namespace window_table

using namespace w32;

extern "C" {

HGLRC wglCreateContext(HDC dc) {
  if (!dc || !live(dc->wnd) || dc->wnd->pixel_format == 0) return nullptr;
  SDL_Window* prev_win = SDL_GL_GetCurrentWindow();
  SDL_GLContext prev_ctx = SDL_GL_GetCurrentContext();
  SDL_GLContext ctx = SDL_GL_CreateContext(dc->wnd->side.sdl);
  if (!ctx) {
    report_sdl_failure("the OpenGL context could not be made");
    return nullptr;
  }
  // Creating a context does not make it current.
  SDL_GL_MakeCurrent(prev_win, prev_ctx);
  HGLRC rc = new HGLRC__;
  rc->ctx = ctx;
  rc->wnd = dc->wnd;
  return rc;
}

BOOL wglMakeCurrent(HDC dc, HGLRC rc) {
  if (!rc) {
    if (current_dc && live(current_dc->wnd)) SDL_GL_MakeCurrent(current_dc->wnd->side.sdl, nullptr);
    else SDL_GL_MakeCurrent(SDL_GL_GetCurrentWindow(), nullptr);
    current_dc = nullptr;
    current_rc = nullptr;
    return TRUE;
  }
  if (!dc || !live(dc->wnd) || dc->wnd->pixel_format == 0) return FALSE;
  if (SDL_GL_MakeCurrent(dc->wnd->side.sdl, rc->ctx) != 0) {
    report_sdl_failure("the OpenGL context could not be made current");
    return FALSE;
  }
  current_dc = dc;
  current_rc = rc;
  return TRUE;
}

BOOL wglDeleteContext(HGLRC rc) {
  if (!rc) return FALSE;
  if (current_rc == rc) wglMakeCurrent(nullptr, nullptr);
  SDL_GL_DeleteContext(rc->ctx);
  delete rc;
  return TRUE;
}

HGLRC wglGetCurrentContext(void) { return current_rc; }

BOOL SwapBuffers(HDC dc) {
  if (!dc || !live(dc->wnd) || !dc->wnd->side.sdl) return FALSE;
  SDL_GL_SwapWindow(dc->wnd->side.sdl);
  return TRUE;
}

}  // extern "C"
