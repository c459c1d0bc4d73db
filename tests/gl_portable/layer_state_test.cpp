// The portable GL's own state, where a picture cannot show a fault: queries, stack depths with their
// overflow and underflow errors, glGetError's first-error rule, errors between glBegin and glEnd,
// selection-mode name stack errors and the raster position's validity. This process draws through the
// layer: the platform setting is made before the GL binding opens its library.
#include <gtest/gtest.h>

#include <stdlib.h>

#include "Modules/GL/GL.h"
#include "Modules/GLU/GLU.h"
#include "fixtures/gl_window.h"

namespace {

const bool portable_chosen = setenv("VYR_GL", "portable", 1) == 0;

class PortableGl : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(portable_chosen);
    const char* why = fixture_gl_context(64, 64, false);
    ASSERT_EQ(why, nullptr) << why;
    while (glGetError() != GL_NO_ERROR) {
    }
  }
};

TEST_F(PortableGl, IsTheLayer) {
  const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  ASSERT_NE(renderer, nullptr);
  EXPECT_NE(std::string(renderer).find("portable GL"), std::string::npos) << renderer;
}

TEST_F(PortableGl, MatrixStacksHaveTheirDepthsAndReportOverflowAndUnderflow) {
  struct StackCase {
    GLenum mode, depth_name, max_name;
  } cases[] = {{GL_MODELVIEW, GL_MODELVIEW_STACK_DEPTH, GL_MAX_MODELVIEW_STACK_DEPTH},
               {GL_PROJECTION, GL_PROJECTION_STACK_DEPTH, GL_MAX_PROJECTION_STACK_DEPTH},
               {GL_TEXTURE, GL_TEXTURE_STACK_DEPTH, GL_MAX_TEXTURE_STACK_DEPTH}};
  for (const StackCase& c : cases) {
    glMatrixMode(c.mode);
    GLint max = 0, depth = 0;
    glGetIntegerv(c.max_name, &max);
    EXPECT_GE(max, 2) << c.mode;
    glGetIntegerv(c.depth_name, &depth);
    EXPECT_EQ(depth, 1) << c.mode;
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    glPopMatrix();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_STACK_UNDERFLOW)) << c.mode;
    glLoadIdentity();
    for (GLint i = 1; i < max; i++) glPushMatrix();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << c.mode;
    glTranslatef(1, 2, 3);
    glPushMatrix();  // one too many: refused, the stack and its top unchanged
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_STACK_OVERFLOW)) << c.mode;
    glGetIntegerv(c.depth_name, &depth);
    EXPECT_EQ(depth, max) << c.mode;
    GLfloat m[16];
    glGetFloatv(c.mode == GL_MODELVIEW ? GL_MODELVIEW_MATRIX : c.mode == GL_PROJECTION ? GL_PROJECTION_MATRIX : GL_TEXTURE_MATRIX, m);
    EXPECT_FLOAT_EQ(m[12], 1);
    EXPECT_FLOAT_EQ(m[14], 3);
    for (GLint i = 1; i < max; i++) glPopMatrix();
    glGetFloatv(c.mode == GL_MODELVIEW ? GL_MODELVIEW_MATRIX : c.mode == GL_PROJECTION ? GL_PROJECTION_MATRIX : GL_TEXTURE_MATRIX, m);
    EXPECT_FLOAT_EQ(m[12], 0) << "popping restores the identity below";
  }
  glMatrixMode(GL_MODELVIEW);
}

TEST_F(PortableGl, GetErrorKeepsTheFirstErrorUntilItIsRead) {
  glEnable(0x1234);                    // no such capability
  glDepthFunc(0x1234);                 // a second error is not recorded over the first
  glLineWidth(-1);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_INVALID_ENUM));
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  glLineWidth(0);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_INVALID_VALUE));
  GLfloat v[16];
  glGetFloatv(0x1234, v);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_INVALID_ENUM));
  // Between glBegin and glEnd only vertex data is allowed.
  glBegin(GL_TRIANGLES);
  glEnable(GL_BLEND);
  glEnd();
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_INVALID_OPERATION));
  EXPECT_FALSE(glIsEnabled(GL_BLEND));
  glEnd();  // no glBegin open
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_INVALID_OPERATION));
  glBegin(0x20);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_INVALID_ENUM));
}

TEST_F(PortableGl, StateQueriesAnswerWhatWasSet) {
  glColor4f(0.25f, 0.5f, 0.75f, 1);
  GLfloat c[4];
  glGetFloatv(GL_CURRENT_COLOR, c);
  EXPECT_FLOAT_EQ(c[1], 0.5f);
  glDepthMask(0);
  GLboolean mask = 1;
  glGetBooleanv(GL_DEPTH_WRITEMASK, &mask);
  EXPECT_EQ(mask, 0);
  glDepthMask(1);
  glEnable(GL_FOG);
  EXPECT_TRUE(glIsEnabled(GL_FOG));
  GLboolean on = 0;
  glGetBooleanv(GL_FOG, &on);
  EXPECT_EQ(on, 1);
  glDisable(GL_FOG);
  glFogi(GL_FOG_MODE, GL_EXP2);
  GLint mode = 0;
  glGetIntegerv(GL_FOG_MODE, &mode);
  EXPECT_EQ(mode, GL_EXP2);
  GLuint t = 0;
  glGenTextures(1, &t);
  glBindTexture(GL_TEXTURE_2D, t);
  GLint bound = 0;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
  EXPECT_EQ(static_cast<GLuint>(bound), t);
  glTexImage2D(GL_TEXTURE_2D, 0, 3, 8, 4, 0, GL_RGB, GL_UNSIGNED_BYTE, nullptr);
  GLint w = 0, h = 0, format = 0;
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &h);
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_COMPONENTS, &format);
  EXPECT_EQ(w, 8);
  EXPECT_EQ(h, 4);
  EXPECT_EQ(format, 3);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
  GLint wrap = 0;
  glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &wrap);
  EXPECT_EQ(wrap, GL_CLAMP);
  glDeleteTextures(1, &t);
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
  EXPECT_EQ(bound, 0) << "deleting the bound texture binds 0";
  // A light's position is stored in eye coordinates, transformed by the model-view matrix of its time.
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glTranslatef(0, 0, -5);
  const GLfloat pos[4] = {1, 2, 3, 1};
  glLightfv(GL_LIGHT3, GL_POSITION, pos);
  GLfloat eye[4];
  glGetLightfv(GL_LIGHT3, GL_POSITION, eye);
  EXPECT_FLOAT_EQ(eye[2], -2);
  glLoadIdentity();
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(PortableGl, AttributeStacksRestoreAndReportTheirLimits) {
  GLint max = 0;
  glGetIntegerv(GL_MAX_ATTRIB_STACK_DEPTH, &max);
  ASSERT_GE(max, 16);
  glDisable(GL_BLEND);
  glBlendFunc(GL_ONE, GL_ZERO);
  glPushAttrib(GL_COLOR_BUFFER_BIT);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE);
  glEnable(GL_LIGHTING);
  glPopAttrib();
  EXPECT_FALSE(glIsEnabled(GL_BLEND));
  EXPECT_TRUE(glIsEnabled(GL_LIGHTING)) << "lighting is not in the colour buffer group";
  GLint src = 0;
  glGetIntegerv(GL_BLEND_SRC, &src);
  EXPECT_EQ(src, GL_ONE);
  glDisable(GL_LIGHTING);
  glPopAttrib();
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_STACK_UNDERFLOW));
  for (GLint i = 0; i < max; i++) glPushAttrib(GL_ALL_ATTRIB_BITS);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  glPushAttrib(GL_ALL_ATTRIB_BITS);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_STACK_OVERFLOW));
  GLint depth = 0;
  glGetIntegerv(GL_ATTRIB_STACK_DEPTH, &depth);
  EXPECT_EQ(depth, max);
  for (GLint i = 0; i < max; i++) glPopAttrib();
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glPopClientAttrib();
  GLint align = 0;
  glGetIntegerv(GL_PACK_ALIGNMENT, &align);
  EXPECT_EQ(align, 4);
  glPopClientAttrib();
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_STACK_UNDERFLOW));
}

TEST_F(PortableGl, SelectionNameStackAndOverflowingBuffer) {
  GLuint buffer[4];
  glSelectBuffer(4, buffer);
  glRenderMode(GL_SELECT);
  glInitNames();
  glLoadName(1);  // an empty name stack has no top to replace
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_INVALID_OPERATION));
  glPopName();
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_STACK_UNDERFLOW));
  glPushName(7);
  glPushName(8);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glBegin(GL_TRIANGLES);
  glVertex2f(-0.5f, -0.5f);
  glVertex2f(0.5f, -0.5f);
  glVertex2f(0, 0.5f);
  glEnd();
  // The record needs 5 words; the buffer has 4: the hit count is negative.
  EXPECT_LT(glRenderMode(GL_RENDER), 0);
  EXPECT_EQ(buffer[0], 2u);
  EXPECT_EQ(buffer[3], 7u);
}

TEST_F(PortableGl, RasterPositionBehindTheCameraIsInvalid) {
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  gluPerspective(60, 1, 1, 10);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glRasterPos3f(0, 0, -5);
  GLboolean valid = 0;
  glGetBooleanv(GL_CURRENT_RASTER_POSITION_VALID, &valid);
  EXPECT_EQ(valid, 1);
  GLfloat pos[4];
  glGetFloatv(GL_CURRENT_RASTER_POSITION, pos);
  EXPECT_NEAR(pos[0], 32, 1e-3);
  EXPECT_NEAR(pos[1], 32, 1e-3);
  glRasterPos3f(0, 0, 5);
  glGetBooleanv(GL_CURRENT_RASTER_POSITION_VALID, &valid);
  EXPECT_EQ(valid, 0);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glMatrixMode(GL_MODELVIEW);
}

}  // namespace
