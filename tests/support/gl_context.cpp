// A real OpenGL context for tests, made with the Win32 subset's window and context calls.
#include "support/gl_context.h"

#include <windows.h>
#include <gtest/gtest.h>

#include "Modules/GL/GL.h"
#include "Modules/GLU/GLU.h"
#include "support/vyr_test.h"

namespace {

HWND window = nullptr;
HDC dc = nullptr;
HGLRC context = nullptr;
int cur_w = 0, cur_h = 0;
bool cur_stencil = false;

// Ends the window and context before the process exits: left to the exit handlers, the software
// rasteriser's threads can deadlock while the display closes. Every test program that links this
// helper gets it.
class CloseGlAtExit : public ::testing::Environment {
 public:
  void TearDown() override { test_gl_context_close(); }
};
::testing::Environment* const close_gl_at_exit = ::testing::AddGlobalTestEnvironment(new CloseGlAtExit);

bool open_context(int width, int height, bool stencil) {
  static ATOM cls = 0;
  if (!cls) {
    WNDCLASSA wc{};
    wc.style = CS_OWNDC;
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "vyr test";
    cls = RegisterClassA(&wc);
  }
  if (!cls) return false;
  window = CreateWindowExA(0, "vyr test", "vyr test", WS_POPUP | WS_VISIBLE, 0, 0, width, height, nullptr,
                           nullptr, GetModuleHandleA(nullptr), nullptr);
  if (!window) return false;
  dc = GetDC(window);
  PIXELFORMATDESCRIPTOR pfd{};
  pfd.nSize = sizeof pfd;
  pfd.nVersion = 1;
  pfd.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
  pfd.iPixelType = PFD_TYPE_RGBA;
  pfd.cColorBits = 32;
  pfd.cDepthBits = 24;
  pfd.cStencilBits = stencil ? 8 : 0;
  int format = ChoosePixelFormat(dc, &pfd);
  if (!format || !SetPixelFormat(dc, format, &pfd)) return false;
  context = wglCreateContext(dc);
  return context && wglMakeCurrent(dc, context);
}

}  // namespace

void test_gl_context_close() {
  if (context) {
    wglMakeCurrent(nullptr, nullptr);
    wglDeleteContext(context);
  }
  if (window) DestroyWindow(window);
  context = nullptr;
  dc = nullptr;
  window = nullptr;
}

void test_gl_context(int width, int height, bool stencil) {
  static bool bound = false;
  static bool checked = false;
  test_start_base();
  if (!bound) {
    bound = true;
    SYSGLINIT();
    SYSGLUINIT();
  }
  ASSERT_NE(GLLIB, nullptr) << "the GL library could not be opened";
  if (window && (width != cur_w || height != cur_h || stencil != cur_stencil)) test_gl_context_close();
  if (!window) {
    ASSERT_TRUE(open_context(width, height, stencil)) << "no window or OpenGL context";
    cur_w = width;
    cur_h = height;
    cur_stencil = stencil;
  }
  ASSERT_TRUE(wglMakeCurrent(dc, context));
  if (!checked) {
    checked = true;
    GLINITEXT();
  }
  glViewport(0, 0, width, height);
}
