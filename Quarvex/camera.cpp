// The camera set-up: the shared step of the scene passes and the two stand-alone camera operations.
#include "Quarvex/camera.h"

#include "Modules/GL/GL.h"
#include "Modules/GLU/GLU.h"
#include "Quarvex/tracks.h"

namespace {

// Turns a scene's lens values and an eye and target point into OpenGL matrices. Scene passes keep
// the lens on the projection matrix and the look-at on the modelview matrix, which they leave
// current. The stand-alone operations leave the projection matrix current instead.
const double kAspect = 4.0 / 3.0;
const double kPi = 3.14159265358979323846;

// CAMFOV is in radians and gluPerspective takes degrees: 0.5 becomes about 28.65.
void perspective(const _QVX_SCENE& s) { gluPerspective(s.CAMFOV * 180.0 / kPi, kAspect, s.CAMNEAR, s.CAMFAR); }

void look_at(const _QVX_VECTOR& eye, const _QVX_VECTOR& target) {
  // Z is the up axis, so a view straight along Z has no defined orientation.
  gluLookAt(eye.X, eye.Y, eye.Z, target.X, target.Y, target.Z, 0, 0, 1);
}

// The stand-alone operations: lens, 0.00001 scale and look-at all on the projection matrix.
void standalone(const _QVX_SCENE& s, const _QVX_VECTOR& eye, const _QVX_VECTOR& target) {
  glEnable(GL_DEPTH_TEST);
  glMatrixMode(GL_TEXTURE);
  glLoadIdentity();
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  perspective(s);
  // Vertices meet the look-at first, then this scale, then the lens, so a distance of 100000 units
  // reaches the near and far planes as 1.
  glScalef(0.00001f, 0.00001f, 0.00001f);
  look_at(eye, target);
}

}  // namespace

const char* const qvx_no_camera_pass =
    "QUARVEX: Scene not renderable without camera animation target and position track";
const char* const qvx_no_camera_camera =
    "Quarvex: Scene not renderable without camera animation target and position track";

void qvx_pass_camera(const _QVX_SCENE& SCENE, float FRAME, qvx_cam_variant variant) {
  glEnable(GL_DEPTH_TEST);
  glMatrixMode(GL_TEXTURE);
  glLoadIdentity();
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  qvx_pass_camera_lens(SCENE, FRAME, variant);
}

void qvx_pass_camera_lens(const _QVX_SCENE& SCENE, float FRAME, qvx_cam_variant variant) {
  // This multiplies onto the current matrix, so the caller must have selected and reset the
  // projection matrix, as qvx_pass_camera does.
  perspective(SCENE);
  if (variant == qvx_cam_global_scale) glScalef(_QVX_GSCALE, _QVX_GSCALE, _QVX_GSCALE);
  if (variant == qvx_cam_projection_axis) glScalef(_QVX_XSCALE, _QVX_YSCALE, _QVX_ZSCALE);
  _QVX_GETCAMANIM(CAMPOSITION, CAMTARGET, SCENE, FRAME);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  look_at(CAMPOSITION, CAMTARGET);
  // Placed after the look-at, this scales the vertices before the camera is applied and leaves the
  // eye position unscaled, unlike the two projection variants, which scale the result of the
  // look-at.
  if (variant == qvx_cam_world_axis) glScalef(_QVX_XSCALE, _QVX_YSCALE, _QVX_ZSCALE);
}

void _QVX_SCENESETCAMANIM(const _QVX_SCENE& SCENE, float FRAME) {
  if (!qvx_has_camera(SCENE)) _Quarvex::MSGBOX(qvx_no_camera_camera);
  _QVX_VECTOR eye, target;
  _QVX_GETCAMANIM(eye, target, SCENE, FRAME);
  standalone(SCENE, eye, target);
}

void _QVX_SCENESETCAM(const _QVX_SCENE& SCENE, _QVX_VECTOR POSITION, _QVX_VECTOR TARGET) {
  if (!qvx_has_camera(SCENE)) _Quarvex::MSGBOX(qvx_no_camera_camera);
  standalone(SCENE, POSITION, TARGET);
}
