// A real, current OpenGL context for tests that draw and read pixels back.
#pragma once

#include "fixtures/gl_window.h"

// fixture_gl_context (fixtures/gl_window.h) for a test: fails the calling test (gtest ASSERT) when no
// context can be made. The window and context end when the test program does.
void test_gl_context(int width = 800, int height = 600, bool stencil = false);

// Both matrices identity, depth test, blending and lighting off: what is drawn next lands in normalised
// device coordinates, unlit unless the drawing enables lighting itself.
void test_plain_view();
