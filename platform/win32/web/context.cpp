// Pixel formats, OpenGL contexts and the buffer swap of the Win32 subset in a browser.
// An OpenGL context is a WebGL 1 context on the page's canvas with the buffers of the window's pixel
// format (no antialiasing: the picture is the one a desktop GL draws); the portable GL draws the
// system's GL 1.x calls through it.
//
// The swap: a page shows what was drawn only once the program hands control back to the browser, and a
// page that never does so freezes. So SwapBuffers waits, through Asyncify, for the browser's next
// animation frame (or a quarter of a second, for a page in the background): the frame just drawn is
// shown, the page's events are delivered, and the program goes on where it stopped. The frame loop
// itself stays as it is: it still draws a frame, swaps and pumps the messages, with the clock alone
// deciding what is drawn.
#include <emscripten/emscripten.h>

#include "gl_portable.h"
#include "web_window.h"

namespace {

HGLRC current = nullptr;
int frames_shown = 0;

void* current_context() { return reinterpret_cast<void*>(emscripten_webgl_get_current_context()); }

}  // namespace

// Hands control to the browser until its next animation frame.
EM_ASYNC_JS(void, web_wait_frame, (), {
  await new Promise(function(resolve) {
    var done = false;
    function go() { if (!done) { done = true; resolve(); } }
    requestAnimationFrame(go);
    setTimeout(go, 250);
  });
});

namespace window_table {

void release_context_of(HWND wnd) {
  if (current && current->wnd == wnd) {
    emscripten_webgl_make_context_current(0);
    current = nullptr;
  }
}

// The closest format WebGL offers: 8 bits per colour channel, 8 alpha bits when any are asked for,
// depth 0 or 24, stencil 0 or 8, double buffered.
PIXELFORMATDESCRIPTOR system_closest_format(const PIXELFORMATDESCRIPTOR& asked) {
  PIXELFORMATDESCRIPTOR f{};
  f.nSize = sizeof f;
  f.nVersion = 1;
  f.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
  f.iPixelType = PFD_TYPE_RGBA;
  f.cColorBits = 32;
  f.cRedBits = f.cGreenBits = f.cBlueBits = 8;
  f.cRedShift = 16;
  f.cGreenShift = 8;
  f.cAlphaBits = asked.cAlphaBits ? 8 : 0;
  f.cAlphaShift = asked.cAlphaBits ? 24 : 0;
  f.cDepthBits = asked.cDepthBits ? 24 : 0;
  f.cStencilBits = asked.cStencilBits ? 8 : 0;
  f.iLayerType = PFD_MAIN_PLANE;
  return f;
}

// The buffers are the WebGL context's, made with the format's (wglCreateContext).
bool system_set_format(HWND w) { return true; }

}  // namespace window_table

using namespace web;

extern "C" {

// Frames shown since the start (the page's test counts them).
EMSCRIPTEN_KEEPALIVE int web_frame_count(void) { return frames_shown; }

HGLRC wglCreateContext(HDC dc) {
  if (!dc || !live(dc->wnd) || !dc->wnd->pixel_format) return nullptr;
  const PIXELFORMATDESCRIPTOR& f = formats[dc->wnd->pixel_format - 1];
  EmscriptenWebGLContextAttributes a;
  emscripten_webgl_init_context_attributes(&a);
  a.alpha = f.cAlphaBits != 0;
  a.depth = f.cDepthBits != 0;
  a.stencil = f.cStencilBits != 0;
  a.antialias = false;
  a.premultipliedAlpha = false;
  a.preserveDrawingBuffer = false;
  a.failIfMajorPerformanceCaveat = false;  // a software rasteriser is a GL like any other here
  a.majorVersion = 1;
  a.minorVersion = 0;
  a.enableExtensionsByDefault = true;
  EMSCRIPTEN_WEBGL_CONTEXT_HANDLE h = emscripten_webgl_create_context(WEB_CANVAS, &a);
  if (h <= 0) {
    emscripten_log(EM_LOG_ERROR, "win32: WebGL context: the browser refused it");
    return nullptr;
  }
  HGLRC rc = new HGLRC__;
  rc->webgl = h;
  rc->wnd = dc->wnd;
  return rc;
}

BOOL wglMakeCurrent(HDC dc, HGLRC rc) {
  if (!rc) {
    emscripten_webgl_make_context_current(0);
    current = nullptr;
    return TRUE;
  }
  if (!dc || !live(dc->wnd)) return FALSE;
  if (emscripten_webgl_make_context_current(rc->webgl) != EMSCRIPTEN_RESULT_SUCCESS) return FALSE;
  // The portable GL finds the ES 2.0 functions of the context through WebGL's own lookup.
  gl_portable_set_context_query(current_context);
  gl_portable_set_loader(emscripten_webgl_get_proc_address);
  current = rc;
  return TRUE;
}

BOOL wglDeleteContext(HGLRC rc) {
  if (!rc) return FALSE;
  // The portable GL drops its state for the context, which it names as the current one.
  emscripten_webgl_make_context_current(rc->webgl);
  gl_portable_forget_current_context();
  if (current == rc) current = nullptr;
  emscripten_webgl_make_context_current(current ? current->webgl : 0);
  emscripten_webgl_destroy_context(rc->webgl);
  delete rc;
  return TRUE;
}

HGLRC wglGetCurrentContext(void) { return current; }

BOOL SwapBuffers(HDC dc) {
  if (!dc || !live(dc->wnd)) return FALSE;
  ++frames_shown;
  web_wait_frame();
  // The page and its benchmark read when each frame was shown (Module.vyrSwapTimes, when they ask).
  EM_ASM({ if (Module.vyrSwapTimes) Module.vyrSwapTimes.push(performance.now()); });
  return TRUE;
}

}  // extern "C"
