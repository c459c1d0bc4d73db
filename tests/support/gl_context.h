// A real, current OpenGL context for tests that draw and read pixels back.
#pragma once

// Makes sure this test process has a current OpenGL context on a visible WIDTH x HEIGHT window with
// double buffering, 24 depth bits and (when STENCIL) 8 stencil bits, and the GL and GLU bindings ready:
// - starts the Base unit (test_start_base) and runs the GL and GLU start procedures once per process,
//   so every entry-point variable of Modules/GL/GL.h and Modules/GLU/GLU.h is bound;
// - runs the extension check GLINITEXT once per process (its log lines go to standard error), so the
//   extension entry points and the capability flags are set;
// - sets the viewport to the whole window.
// Called again with the same arguments it only makes the context current again; with other arguments
// it replaces the window and context (the bindings stay). Fails the calling test (gtest ASSERT) when no
// context can be made. Needs a display: the tests run under Xvfb with Mesa.
void test_gl_context(int width = 800, int height = 600, bool stencil = false);

// Ends the window and context made by test_gl_context, if any (the next call makes new ones).
void test_gl_context_close();
