// The portable GL's own state, where a picture cannot show a fault: queries, stack depths with their
// overflow and underflow errors, glGetError's first-error rule, errors between glBegin and glEnd,
// selection-mode name stack errors and the raster position's validity. This process draws through the
// layer: the platform setting is made before the GL binding opens its library.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <string.h>

#include "Modules/Base/Base.h"
#include "Modules/GL/GL.h"
#include "Modules/GLU/GLU.h"
#include "fixtures/gl_window.h"

namespace {

// Static initialisation runs this before main and so before a test can open the GL library. The
// third argument replaces a VYR_GL value inherited from the shell, and the stored result lets each
// test stop if the setting failed.
const bool portable_chosen = setenv("VYR_GL", "portable", 1) == 0;

// SetUp clears only pending errors, not other GL state. Tests therefore put back what they change,
// or close the context, so that a later test can count on GL's initial values.
class PortableGl : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(portable_chosen);
    const char* why = fixture_gl_context(64, 64, false);
    ASSERT_EQ(why, nullptr) << why;
    // Each glGetError call returns one error and clears it, so the loop runs until none is left.
    // Otherwise an error from an earlier test would be taken for one of the next.
    while (glGetError() != GL_NO_ERROR) {
    }
  }
};

TEST_F(PortableGl, IsTheLayer) {
  const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  ASSERT_NE(renderer, nullptr);
  EXPECT_NE(std::string(renderer).find("portable GL"), std::string::npos) << renderer;
}

// Takes each stack through its whole range: a pop at depth 1, pushes up to the maximum, one push
// too many, then pops back to the bottom. Only the top is altered on the way, so reading the
// matrix tells which level is current.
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
    // Each push copies the top, so with the identity at the bottom all levels stay identity until
    // the translation below.
    glLoadIdentity();
    // Counting starts at 1 because one matrix is already on the stack: with a maximum of 32, 31
    // pushes fill it.
    for (GLint i = 1; i < max; i++) glPushMatrix();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << c.mode;
    // Marks the top matrix. Matrices are stored by columns, so x = 1 lands in m[12] and z = 3 in
    // m[14].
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
  // The first two calls both raise GL_INVALID_ENUM, so they cannot be told apart. This one raises
  // GL_INVALID_VALUE, which would show up below if a later error replaced the first.
  glLineWidth(-1);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_INVALID_ENUM));
  // Reading the error clears it, and the two later errors were dropped rather than queued.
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
  // 0x20 is no primitive type, so no primitive is opened and no glEnd has to follow.
  glBegin(0x20);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_INVALID_ENUM));
}

TEST_F(PortableGl, EveryCallButVertexDataIsRefusedBetweenBeginAndEnd) {
  // Each call once between glBegin and glEnd: refused with GL_INVALID_OPERATION, without effect.
  struct Refused {
    const char* name;
    // A plain function pointer is enough, since a lambda without captures converts to one. An
    // entry must therefore keep its arguments inside its own body.
    void (*call)();
  } cases[] = {
      {"glEnableClientState", [] { glEnableClientState(GL_VERTEX_ARRAY); }},
      {"glPixelStorei", [] { glPixelStorei(GL_UNPACK_ALIGNMENT, 1); }},
      {"glMatrixMode", [] { glMatrixMode(GL_PROJECTION); }},
      {"glGetIntegerv", [] {
         GLint v = 0;
         glGetIntegerv(GL_MATRIX_MODE, &v);
       }},
      {"glPushClientAttrib", [] { glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT); }},
      {"glBindTexture", [] { glBindTexture(GL_TEXTURE_2D, 7); }},
      {"glFogf", [] { glFogf(GL_FOG_DENSITY, 2); }},
      {"glLightf", [] { glLightf(GL_LIGHT0, GL_SPOT_EXPONENT, 2); }},
      {"glBindFramebufferEXT", [] { glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0); }},
  };
  for (const Refused& r : cases) {
    glBegin(GL_TRIANGLES);
    r.call();
    // A single vertex makes no whole triangle, so the pair draws nothing. The call also shows that
    // vertex data is still taken after a refusal.
    glVertex3f(0, 0, 0);
    glEnd();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_INVALID_OPERATION)) << r.name;
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << r.name;
  }
  // The refused calls asked for values other than the initial ones, so each query from here on
  // would expose one that took effect: alignment 1 instead of 4, texture 7 instead of 0, fog
  // density 2 instead of 1.
  GLint v = 0;
  glGetIntegerv(GL_UNPACK_ALIGNMENT, &v);
  EXPECT_EQ(v, 4);
  glGetIntegerv(GL_MATRIX_MODE, &v);
  EXPECT_EQ(v, GL_MODELVIEW);
  glGetIntegerv(GL_CLIENT_ATTRIB_STACK_DEPTH, &v);
  EXPECT_EQ(v, 0);
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &v);
  EXPECT_EQ(v, 0);
  EXPECT_FALSE(glIsEnabled(GL_VERTEX_ARRAY));
  GLfloat f = 0;
  glGetFloatv(GL_FOG_DENSITY, &f);
  EXPECT_EQ(f, 1);
  glGetLightfv(GL_LIGHT0, GL_SPOT_EXPONENT, &f);
  EXPECT_EQ(f, 0);
  // The vertex data itself is taken there.
  glBegin(GL_POINTS);
  glColor4f(0.5f, 0.5f, 0.5f, 1);
  glNormal3f(0, 1, 0);
  glTexCoord2f(0.25f, 0.75f);
  glVertex3f(0, 0, 0);
  glEnd();
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  GLfloat n[3];
  glGetFloatv(GL_CURRENT_NORMAL, n);
  EXPECT_EQ(n[1], 1);
  // Puts back GL's initial normal and colour, which later drawing would otherwise inherit.
  glNormal3f(0, 0, 1);
  glColor4f(1, 1, 1, 1);
}

// Sets state of several kinds, then reads every entry through the double, float, integer and
// boolean queries and compares each answer with one expected value, converted by the rule for that
// type.
TEST_F(PortableGl, TheFourGetsAgreeOnEveryKindOfValue) {
  glViewport(1, 2, 30, 40);
  glClearColor(0.25f, 0.5f, 0.75f, 1);
  glDepthRange(0.25, 0.75);
  glClearDepth(0.5);
  glClearStencil(7);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 2);
  glColorMask(1, 0, 1, 0);
  glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, 1);
  glFogf(GL_FOG_END, 12.5f);
  glLineWidth(2);
  glMatrixMode(GL_TEXTURE);
  // COLOUR: integer queries map [0, 1] onto the whole integer range instead of rounding.
  struct Case {
    GLenum pname;
    // Number of values the query returns; entries of v beyond it are not compared.
    int count;
    double v[4];
    // Also set for the depth range and the clear depth, because GL converts depths to integers the
    // same way as colours.
    bool colour;
  } cases[] = {
      {GL_VIEWPORT, 4, {1, 2, 30, 40}, false},         {GL_COLOR_CLEAR_VALUE, 4, {0.25, 0.5, 0.75, 1}, true},
      {GL_DEPTH_RANGE, 2, {0.25, 0.75}, true},         {GL_DEPTH_CLEAR_VALUE, 1, {0.5}, true},
      {GL_STENCIL_CLEAR_VALUE, 1, {7}, false},         {GL_UNPACK_ALIGNMENT, 1, {2}, false},
      {GL_COLOR_WRITEMASK, 4, {1, 0, 1, 0}, false},    {GL_LIGHT_MODEL_LOCAL_VIEWER, 1, {1}, false},
      {GL_FOG_END, 1, {12.5}, false},                  {GL_LINE_WIDTH, 1, {2}, false},
      {GL_MAX_LIGHTS, 1, {8}, false},                  {GL_MATRIX_MODE, 1, {GL_TEXTURE}, false},
      {GL_TEXTURE_STACK_DEPTH, 1, {1}, false},         {GL_FOG, 1, {0}, false},
  };
  for (const Case& c : cases) {
    GLdouble d[16];
    GLfloat f[16];
    GLint i[16];
    GLboolean b[16];
    glGetDoublev(c.pname, d);
    glGetFloatv(c.pname, f);
    glGetIntegerv(c.pname, i);
    glGetBooleanv(c.pname, b);
    for (int k = 0; k < c.count; k++) {
      EXPECT_NEAR(d[k], c.v[k], 1e-6) << std::hex << c.pname << " " << k;
      EXPECT_NEAR(f[k], c.v[k], 1e-6) << std::hex << c.pname << " " << k;
      // A clear colour of 0.5 is expected as 0.5 * 2147483647 = 1073741823.5, and the tolerance of
      // 2 allows for either rounding. A plain value such as the fog end 12.5 may come back as 12
      // or 13, both within 0.5.
      const double integer = c.colour ? c.v[k] * 2147483647.0 : c.v[k];
      EXPECT_NEAR(i[k], integer, c.colour ? 2 : 0.5) << std::hex << c.pname << " " << k;
      // Any value but zero reads as GL_TRUE, so a clear colour component of 0.25 is true while the
      // disabled fog is false.
      EXPECT_EQ(b[k], c.v[k] != 0 ? GL_TRUE : GL_FALSE) << std::hex << c.pname << " " << k;
    }
  }
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  // From here on everything set above goes back to its initial value, as the fixture does not
  // reset it.
  glMatrixMode(GL_MODELVIEW);
  glViewport(0, 0, 64, 64);
  glClearColor(0, 0, 0, 0);
  glDepthRange(0, 1);
  glClearDepth(1);
  glClearStencil(0);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glColorMask(1, 1, 1, 1);
  glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, 0);
  glFogf(GL_FOG_END, 1);
  glLineWidth(1);
}

TEST_F(PortableGl, AForgottenContextLeavesNoStateToTheNextOneAtItsAddress) {
  // The platform deletes a context and makes another at the same address: here the same context,
  // which the layer names alike, told that it goes. The next call finds GL's initial state.
  using Forget = void(GLAPIENTRY*)(void);
  // This entry point belongs to the layer and not to OpenGL, so it is looked up by name in the
  // library the binding opened.
  const Forget forget = reinterpret_cast<Forget>(SYS_DLGETPROC(GLLIB, "gl_portable_forget_current_context"));
  ASSERT_NE(forget, nullptr);
  GLuint texture = 0;
  // The calls up to forget() leave a trace in each kind of state: a texture object and its
  // binding, an enable flag, the matrix mode, a matrix, the attribute stack and a pending error.
  // The checks after it look for each one.
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  glEnable(GL_FOG);
  glMatrixMode(GL_PROJECTION);
  glTranslatef(1, 2, 3);
  glPushAttrib(GL_ALL_ATTRIB_BITS);
  glEnable(0x1234);  // an error left waiting
  forget();
  // The waiting GL_INVALID_ENUM must go with the rest of the state, or the next context would
  // report an error it never caused.
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  GLint v = -1;
  glGetIntegerv(GL_MATRIX_MODE, &v);
  EXPECT_EQ(v, GL_MODELVIEW);
  glGetIntegerv(GL_ATTRIB_STACK_DEPTH, &v);
  EXPECT_EQ(v, 0);
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &v);
  EXPECT_EQ(v, 0);
  EXPECT_FALSE(glIsTexture(texture));
  EXPECT_FALSE(glIsEnabled(GL_FOG));
  GLfloat m[16];
  glGetFloatv(GL_PROJECTION_MATRIX, m);
  EXPECT_EQ(m[12], 0);
  // It draws with objects of its own: a cleared frame reads back.
  glClearColor(0, 1, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  uint8_t pixel[4] = {};
  glReadPixels(8, 8, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
  EXPECT_EQ(pixel[0], 0);
  EXPECT_EQ(pixel[1], 255);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  // The ES context still holds what the forgotten state set there: the next test makes a new one.
  fixture_gl_context_close();
}

TEST_F(PortableGl, StateQueriesAnswerWhatWasSet) {
  glColor4f(0.25f, 0.5f, 0.75f, 1);
  GLfloat c[4];
  glGetFloatv(GL_CURRENT_COLOR, c);
  EXPECT_FLOAT_EQ(c[1], 0.5f);
  glDepthMask(0);
  GLboolean mask = 1;
  // The variable starts at 1, so the 0 expected below can only come from the query.
  glGetBooleanv(GL_DEPTH_WRITEMASK, &mask);
  EXPECT_EQ(mask, 0);
  // A depth mask left off would also keep glClear from clearing the depth buffer in later tests.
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
  // The internal format 3 is the old component count form. The null pointer gives the level its
  // size without any pixels.
  glTexImage2D(GL_TEXTURE_2D, 0, 3, 8, 4, 0, GL_RGB, GL_UNSIGNED_BYTE, nullptr);
  GLint w = 0, h = 0, format = 0;
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &h);
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_COMPONENTS, &format);
  EXPECT_EQ(w, 8);
  EXPECT_EQ(h, 4);
  // The query must return the 3 as it was given, not a format name such as GL_RGB.
  EXPECT_EQ(format, 3);
  // ES 2.0 has no GL_CLAMP, so the layer has to remember the requested mode and not the one it
  // uses in its place.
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
  // The matrix counts at this call and not when drawing: z = 3 moved by -5 is stored as -2.
  glLightfv(GL_LIGHT3, GL_POSITION, pos);
  GLfloat eye[4];
  glGetLightfv(GL_LIGHT3, GL_POSITION, eye);
  EXPECT_FLOAT_EQ(eye[2], -2);
  glLoadIdentity();
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// Covers the server and the client attribute stacks: a pop restores the pushed groups and nothing
// else, and a push or pop beyond the limits raises an error.
TEST_F(PortableGl, AttributeStacksRestoreAndReportTheirLimits) {
  GLint max = 0;
  glGetIntegerv(GL_MAX_ATTRIB_STACK_DEPTH, &max);
  ASSERT_GE(max, 16);
  glDisable(GL_BLEND);
  glBlendFunc(GL_ONE, GL_ZERO);
  // Saves the blend switch, here off, and the blend function GL_ONE, GL_ZERO. The lighting switch
  // is in another group, so the pop leaves it on.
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
  // Unlike a matrix stack, this one starts empty at depth 0, so it takes max pushes to fill it and
  // max pops to empty it again.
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
  // The one saved entry is already popped, so this pop finds the client stack empty.
  glPopClientAttrib();
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_STACK_UNDERFLOW));
}

TEST_F(PortableGl, SelectionNameStackAndOverflowingBuffer) {
  GLuint buffer[4];
  // The buffer has to be set before selection mode is entered, because GL refuses the call while
  // that mode is active.
  glSelectBuffer(4, buffer);
  glRenderMode(GL_SELECT);
  glInitNames();
  glLoadName(1);  // an empty name stack has no top to replace
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_INVALID_OPERATION));
  glPopName();
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_STACK_UNDERFLOW));
  // Both names are on the stack while the triangle is drawn, so its hit record is the name count
  // 2, the least and greatest depth, then 7 and 8.
  glPushName(7);
  glPushName(8);
  glMatrixMode(GL_PROJECTION);
  // With both matrices at identity the triangle's coordinates, within 0.5 of the origin, lie
  // inside the clip volume and make a hit.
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
  // The words that fit are still written: the count in word 0, the depths in words 1 and 2 and the
  // name 7 in word 3. Only the name 8 is lost.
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
  // The point lies on the view axis between the near plane at 1 and the far plane at 10, so it
  // projects to the middle of the 64 by 64 viewport.
  EXPECT_NEAR(pos[0], 32, 1e-3);
  EXPECT_NEAR(pos[1], 32, 1e-3);
  // Behind the eye the clip coordinate w is -5, so the point is clipped and the position becomes
  // invalid.
  glRasterPos3f(0, 0, 5);
  glGetBooleanv(GL_CURRENT_RASTER_POSITION_VALID, &valid);
  EXPECT_EQ(valid, 0);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glMatrixMode(GL_MODELVIEW);
}

// ES 2.0 cannot read stencil values; the layer reads them bit by bit and keeps the colours.
TEST(PortableGlStencil, ReadsStencilIndicesAndKeepsTheColours) {
  ASSERT_TRUE(portable_chosen);
  // The fixture class asks for a context without stencil, so this test stands apart from it and
  // passes true here.
  const char* why = fixture_gl_context(64, 64, true);
  ASSERT_EQ(why, nullptr) << why;
  glViewport(0, 0, 64, 64);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  // One unit is one pixel, so the quads below cover whole columns with no partly covered edges.
  glOrtho(0, 64, 0, 64, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glDisable(GL_DEPTH_TEST);
  glClearColor(0, 0, 0, 0);
  glClearStencil(0);
  glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  glEnable(GL_STENCIL_TEST);
  // GL_REPLACE writes the reference value wherever a fragment passes, and GL_ALWAYS below lets
  // every one pass.
  glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
  // Columns of 8 pixels with stencil values 0, 1, 2, ... 7 times 37 (every bit used), each drawn in a
  // colour of its own.
  for (int i = 0; i < 8; i++) {
    // The mask keeps the value within 8 bits: column 1 gets 37, column 6 gets 222, and column 7
    // gets 259 & 0xff = 3.
    glStencilFunc(GL_ALWAYS, (i * 37) & 0xff, 0xff);
    glColor3f(i / 7.0f, 0.5f, 1 - i / 7.0f);
    glBegin(GL_QUADS);
    glVertex2f(i * 8.0f, 0);
    glVertex2f(i * 8.0f + 8, 0);
    glVertex2f(i * 8.0f + 8, 64);
    glVertex2f(i * 8.0f, 64);
    glEnd();
  }
  glDisable(GL_STENCIL_TEST);
  uint8_t before[64 * 64 * 4], after[64 * 64 * 4], stencil[64 * 64];
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  // The colours are read on both sides of the stencil read, so a read that draws into the colour
  // buffer without restoring it shows up in the comparison.
  glReadPixels(0, 0, 64, 64, GL_RGBA, GL_UNSIGNED_BYTE, before);
  glReadPixels(0, 0, 64, 64, GL_STENCIL_INDEX, GL_UNSIGNED_BYTE, stencil);
  glReadPixels(0, 0, 64, 64, GL_RGBA, GL_UNSIGNED_BYTE, after);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  // Samples row 20 at every fifth pixel, which touches all eight columns. For x = 45 the column is
  // 45 / 8 = 5 and the expected value 5 * 37 = 185.
  for (int x = 0; x < 64; x += 5) EXPECT_EQ(stencil[20 * 64 + x], ((x / 8) * 37) & 0xff) << x;
  EXPECT_EQ(memcmp(before, after, sizeof before), 0);
  GLint func = 0;
  // The stencil function set by the caller must also survive the read.
  glGetIntegerv(GL_STENCIL_FUNC, &func);
  EXPECT_EQ(func, GL_ALWAYS);
}

}  // namespace
