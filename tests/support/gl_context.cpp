// A real OpenGL context for tests, on the Win32 subset's window and context calls.
#include "support/gl_context.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include "Modules/GL/GL.h"
#include "Modules/GLU/GLU.h"
#include "support/vyr_test.h"

namespace {

SDL_Window* window = nullptr;
SDL_GLContext context = nullptr;
int cur_w = 0, cur_h = 0;
bool cur_stencil = false;

bool open_context(int width, int height, bool stencil) {
  if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, stencil ? 8 : 0);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  window = SDL_CreateWindow("vyr test", 0, 0, width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
  if (!window) return false;
  context = SDL_GL_CreateContext(window);
  if (!context) return false;
  return SDL_GL_MakeCurrent(window, context) == 0;
}

}  // namespace

void test_gl_context_close() {
  if (context) SDL_GL_DeleteContext(context);
  if (window) SDL_DestroyWindow(window);
  context = nullptr;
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
    ASSERT_TRUE(open_context(width, height, stencil)) << "no OpenGL context: " << SDL_GetError();
    cur_w = width;
    cur_h = height;
    cur_stencil = stencil;
  }
  ASSERT_EQ(SDL_GL_MakeCurrent(window, context), 0) << SDL_GetError();
  if (!checked) {
    checked = true;
    GLINITEXT();
  }
  glViewport(0, 0, width, height);
}
