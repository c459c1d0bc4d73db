// Shared set-up of the drawing tests: a 640 x 480 context with stencil, the engine-wide variables at
// their initial values and a known GL state, cleared to black.
#pragma once
#include <gtest/gtest.h>

#include "Modules/GL/GL.h"
#include "Quarvex/records.h"
#include "support/gl_context.h"
#include "fixtures/scene_build.h"

class Drawing : public ::testing::Test {
 protected:
  void SetUp() override {
    test_gl_context(640, 480, true);
    if (HasFatalFailure()) return;
    qvx_reset_globals();
    const GLenum off[] = {GL_BLEND, GL_ALPHA_TEST, GL_LIGHTING, GL_TEXTURE_2D, GL_CULL_FACE, GL_FOG,
                          GL_CLIP_PLANE0, GL_TEXTURE_GEN_S, GL_TEXTURE_GEN_T};
    for (GLenum cap : off) glDisable(cap);
    for (int i = 0; i < 8; i++) glDisable(GL_LIGHT0 + i);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
    glLineWidth(1.0f);
    glClearColor(0, 0, 0, 0);
    glClearDepth(1.0);
    glClearStencil(0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  }

  // Pixel of the world point (x, 0, z) under the shared test camera.
  static int px(float x) { return 320 + static_cast<int>(24 * x); }
  static int py(float z) { return 240 + static_cast<int>(24 * z); }
  static Pixel at(float x, float z) { return read_pixel(px(x), py(z)); }

  static GLint get_int(GLenum what) {
    GLint v[4] = {0, 0, 0, 0};
    glGetIntegerv(what, v);
    return v[0];
  }
};

#define EXPECT_PIXEL(p, r, g, b) EXPECT_TRUE(pixel_near((p), (r), (g), (b))) << "pixel " << pixel_text(p)
