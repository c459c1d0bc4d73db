// Vector operations, face accessors, track evaluation, camera ease and the camera set-up matrices.
#include <gtest/gtest.h>
#include <math.h>
#include <string.h>

#include <vector>

#include "Modules/GL/GL.h"
#include "Modules/GLU/GLU.h"
#include "Quarvex/camera.h"
#include "Quarvex/records.h"
#include "Quarvex/tracks.h"
#include "Quarvex/vector_math.h"
#include "support/gl_context.h"
#include "support/vyr_test.h"

namespace {

void expect_vec(const _QVX_VECTOR& v, float x, float y, float z, float tol = 1e-5f) {
  EXPECT_NEAR(v.X, x, tol);
  EXPECT_NEAR(v.Y, y, tol);
  EXPECT_NEAR(v.Z, z, tol);
}

TEST(VectorMath, Operations) {
  expect_vec(VECTOR_CROSS({1, 0, 0}, {0, 1, 0}), 0, 0, 1);
  expect_vec(VECTOR_NORMALIZE({0, 0, 0}), 0, 0, 0);
  expect_vec(VECTOR_NORMALIZE({3, 0, 4}), 0.6f, 0, 0.8f);
  expect_vec(VECTOR_ADD({1, 2, 3}, {4, 5, 6}), 5, 7, 9);
  expect_vec(VECTOR_SUB({1, 2, 3}, {4, 5, 6}), -3, -3, -3);
  expect_vec(VECTOR_SCALE({1, -2, 3}, 0.5f), 0.5f, -1, 1.5f);
  EXPECT_FLOAT_EQ(VECTOR_LENGTH({2, 3, 6}), 7.0f);
  _QVX_VECTOR v = {1, 2, 3};
  VECTOR_CLEAR(v);
  expect_vec(v, 0, 0, 0);
  // A result may be written over its argument.
  v = {1, 1, 1};
  v = VECTOR_ADD(v, v);
  expect_vec(v, 2, 2, 2);
}

TEST(VectorMath, FaceAndNeighbourAccessorsWrapTheIndex) {
  _QVX_FACE orig = {10, 11, 12}, face = {20, 21, 22}, nb = {-1, -1, -1};
  _QVX_OBJECT o;
  memset(&o, 0, sizeof o);
  o.ORIG_FACE = &orig;
  o.FACE = &face;
  o.NEIGHBOUR = &nb;
  EXPECT_EQ(_QVX_GETFACEINDEX(o, 0, 4), 11);  // 4 mod 3 = corner 1
  EXPECT_EQ(_QVX_GETFACEINDEX2(o, 0, 5), 22);
  _QVX_SETNEIGHBOURINDEX(o, 0, 3, 7);  // edge 0
  EXPECT_EQ(nb.A, 7);
  EXPECT_EQ(_QVX_GETNEIGHBOURINDEX(o, 0, 6), 7);
}

// Keys at frames 10, 20, 40 with values that make the interpolation visible.
const _QVX_KEYVECTOR kTrack[3] = {{10, 0, 0, 0}, {20, 10, -10, 1}, {40, 30, 10, 1}};

TEST(Tracks, LinearCases) {
  struct Case {
    float frame;
    float x, y, z;
  } cases[] = {
      {-5, 0, 0, 0},    // before the first key
      {10, 0, 0, 0},    // on the first key
      {15, 5, -5, 0.5f},  // inside the first segment
      {20, 10, -10, 1}, // on an inner key (u = 0)
      {25, 15, -5, 1},  // a quarter of the longer segment
      {40, 30, 10, 1},  // on the last key
      {99, 30, 10, 1},  // after the last key
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.frame);
    expect_vec(qvx_linear_track(kTrack, 3, c.frame), c.x, c.y, c.z);
  }
  // Keys at the ends of the int32 range: the segment length does not overflow.
  const _QVX_KEYVECTOR wide[2] = {{INT32_MIN, 0, 0, 0}, {INT32_MAX, 4, 0, 0}};
  EXPECT_NEAR(qvx_linear_track(wide, 2, 0).X, 2, 1e-5);
  // A track of one key always gives that key.
  expect_vec(qvx_linear_track(kTrack + 1, 1, -100), 10, -10, 1);
  expect_vec(qvx_linear_track(kTrack + 1, 1, 100), 10, -10, 1);
}

TEST(Tracks, ObjectAndLightPositions) {
  _QVX_SCENE s;
  memset(&s, 0, sizeof s);
  _QVX_OBJECT obj[2];
  memset(obj, 0, sizeof obj);
  obj[1].POSKEYS = 3;
  obj[1].POSITION = const_cast<_QVX_KEYVECTOR*>(kTrack);
  s.OBJ = obj;
  s.OBJECTS = 2;
  _QVX_VECTOR r;
  _QVX_GETOBJECTPOS(r, s, 1, 30);
  expect_vec(r, 20, 0, 1);
  s.LIGHT[7].POSKEYS = 3;
  s.LIGHT[7].POSITION = const_cast<_QVX_KEYVECTOR*>(kTrack);
  _QVX_GETLIGHTPOS(r, s, 7, 15);
  expect_vec(r, 5, -5, 0.5f);
}

TEST(Tracks, CameraEaseAndCurve) {
  _QVX_SCENE s;
  memset(&s, 0, sizeof s);
  _QVX_KEYVECTOR eye[3] = {{0, 0, 0, 0}, {10, 6, 12, 0}, {30, 12, 0, 6}};
  _QVX_KEYVECTOR tgt[2] = {{0, 0, 0, 0}, {10, 6, 0, 0}};
  _QVX_VECTOR eye_e[3], tgt_e[2];
  s.CAMPOSKEYS = 3;
  s.CAMPOSITION = eye;
  s.CAMPOSEASE = eye_e;
  s.CAMTARGETKEYS = 2;
  s.CAMTARGET = tgt;
  s.CAMTARGETEASE = tgt_e;
  _QVX_CAMEASE(s);
  expect_vec(eye_e[0], 1, 2, 0);   // (k1 - k0) / 6
  expect_vec(eye_e[1], 2, 0, 1);   // (k2 - k0) / 6
  expect_vec(eye_e[2], 1, -2, 1);  // (k2 - k1) / 6
  expect_vec(tgt_e[0], 1, 0, 0);
  expect_vec(tgt_e[1], 1, 0, 0);

  struct Case {
    float frame;
    _QVX_VECTOR eye;
  } cases[] = {
      {-1, {0, 0, 0}},
      {0, {0, 0, 0}},
      {10, {6, 12, 0}},
      {30, {12, 0, 6}},
      {50, {12, 0, 6}},
      // Half-way: 0.5 (P0 + P1) + 0.375 (E0 - E1).
      {5, {3 + 0.375f * (1 - 2), 6 + 0.375f * (2 - 0), 0 + 0.375f * (0 - 1)}},
      {20, {9 + 0.375f * (2 - 1), 6 + 0.375f * (0 + 2), 3 + 0.375f * (1 - 1)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.frame);
    _QVX_VECTOR p, t;
    _QVX_GETCAMANIM(p, t, s, c.frame);
    expect_vec(p, c.eye.X, c.eye.Y, c.eye.Z);
  }
  // Two keys: a straight line with an eased speed profile (slow at both ends, the middle at the middle).
  std::vector<float> xs;
  for (float f = 0; f <= 10; f += 1) {
    _QVX_VECTOR p, t;
    _QVX_GETCAMANIM(p, t, s, f);
    EXPECT_FLOAT_EQ(t.Y, 0);
    EXPECT_FLOAT_EQ(t.Z, 0);
    xs.push_back(t.X);
  }
  EXPECT_NEAR(xs[5], 3, 1e-5);
  for (size_t i = 1; i < xs.size(); ++i) EXPECT_GT(xs[i], xs[i - 1]);
  EXPECT_LT(xs[1] - xs[0], xs[5] - xs[4]);

  // One key: a zero ease vector, always that key.
  _QVX_KEYVECTOR one = {5, 1, 2, 3};
  _QVX_VECTOR one_e = {9, 9, 9};
  s.CAMPOSKEYS = 1;
  s.CAMPOSITION = &one;
  s.CAMPOSEASE = &one_e;
  _QVX_CAMEASE(s);
  expect_vec(one_e, 0, 0, 0);
}

void expect_matrix(GLenum which, const float* want, float tol) {
  float m[16];
  glGetFloatv(which, m);
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(m[i], want[i], tol * (1 + fabsf(want[i]))) << "element " << i;
}

// The matrices the camera set-up must leave, built on the GL stack from the expected calls.
struct CameraFixture : ::testing::Test {
  _QVX_SCENE s;
  _QVX_KEYVECTOR eye[2] = {{0, 10, -20, 5}, {100, -10, -20, 5}};
  _QVX_KEYVECTOR tgt[2] = {{0, 0, 0, 0}, {100, 0, 0, 2}};
  _QVX_VECTOR eye_e[2], tgt_e[2];

  void SetUp() override {
    test_gl_context();
    memset(&s, 0, sizeof s);
    s.CAMFOV = 0.8f;
    s.CAMNEAR = 1;
    s.CAMFAR = 500;
    s.CAMPOSKEYS = s.CAMTARGETKEYS = 2;
    s.CAMPOSITION = eye;
    s.CAMTARGET = tgt;
    s.CAMPOSEASE = eye_e;
    s.CAMTARGETEASE = tgt_e;
    _QVX_CAMEASE(s);
    qvx_reset_globals();
  }

  void reference_projection(float* out) {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(0.8 * 180.0 / M_PI, 4.0 / 3.0, 1, 500);
    glGetFloatv(GL_PROJECTION_MATRIX, out);
  }
};

TEST_F(CameraFixture, PassVariants) {
  _QVX_XSCALE = 2;
  _QVX_YSCALE = 3;
  _QVX_ZSCALE = 4;
  _QVX_GSCALE = 0.5f;
  _QVX_VECTOR e, t;
  _QVX_GETCAMANIM(e, t, s, 50);

  float proj[16], view[16], proj_g[16], proj_a[16], view_w[16];
  reference_projection(proj);
  glScalef(0.5f, 0.5f, 0.5f);
  glGetFloatv(GL_PROJECTION_MATRIX, proj_g);
  reference_projection(proj_a);
  glScalef(2, 3, 4);
  glGetFloatv(GL_PROJECTION_MATRIX, proj_a);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  gluLookAt(e.X, e.Y, e.Z, t.X, t.Y, t.Z, 0, 0, 1);
  glGetFloatv(GL_MODELVIEW_MATRIX, view);
  glScalef(2, 3, 4);
  glGetFloatv(GL_MODELVIEW_MATRIX, view_w);

  struct Case {
    qvx_cam_variant variant;
    const float* proj;
    const float* view;
  } cases[] = {{qvx_cam_global_scale, proj_g, view},
               {qvx_cam_projection_axis, proj_a, view},
               {qvx_cam_world_axis, proj, view_w}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.variant);
    CAMPOSITION = CAMTARGET = {0, 0, 0};
    glMatrixMode(GL_TEXTURE);
    glScalef(3, 3, 3);  // left over from earlier drawing: the set-up resets it
    glDisable(GL_DEPTH_TEST);
    qvx_pass_camera(s, 50, c.variant);
    GLint mode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    EXPECT_EQ(mode, GL_MODELVIEW);
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    expect_matrix(GL_PROJECTION_MATRIX, c.proj, 1e-5f);
    expect_matrix(GL_MODELVIEW_MATRIX, c.view, 1e-5f);
    const float id[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    expect_matrix(GL_TEXTURE_MATRIX, id, 0);
    expect_vec(CAMPOSITION, e.X, e.Y, e.Z);
    expect_vec(CAMTARGET, t.X, t.Y, t.Z);
  }
}

TEST_F(CameraFixture, StandAloneOperations) {
  CAMPOSITION = {7, 8, 9};
  _QVX_VECTOR e, t;
  _QVX_GETCAMANIM(e, t, s, 25);
  float want[16];
  reference_projection(want);
  glScalef(0.00001f, 0.00001f, 0.00001f);
  gluLookAt(e.X, e.Y, e.Z, t.X, t.Y, t.Z, 0, 0, 1);
  glGetFloatv(GL_PROJECTION_MATRIX, want);
  const float id[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

  StderrCapture cap;
  _QVX_SCENESETCAMANIM(s, 25);
  EXPECT_EQ(cap.stop(), "");
  GLint mode = 0;
  glGetIntegerv(GL_MATRIX_MODE, &mode);
  EXPECT_EQ(mode, GL_PROJECTION);
  expect_matrix(GL_PROJECTION_MATRIX, want, 1e-5f);
  expect_matrix(GL_MODELVIEW_MATRIX, id, 0);
  expect_vec(CAMPOSITION, 7, 8, 9);  // the engine-wide camera is the last scene pass's

  _QVX_SCENESETCAM(s, e, t);
  expect_matrix(GL_PROJECTION_MATRIX, want, 1e-5f);

  // Without camera tracks: the message on every call, and the given camera is still set.
  s.CAMTARGETKEYS = 0;
  StderrCapture cap2;
  _QVX_SCENESETCAM(s, e, t);
  _QVX_SCENESETCAM(s, e, t);
  const std::string line = "Quarvex: Scene not renderable without camera animation target and position track\n";
  EXPECT_EQ(cap2.stop(), line + line);
  expect_matrix(GL_PROJECTION_MATRIX, want, 1e-5f);
}

}  // namespace
