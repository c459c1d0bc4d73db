// The segment drawer (see segments.h). The per-frame values come from demo_segment_values_at; this file only
// draws with them.
#include "demo/segments.h"

#include <cmath>

#include "Modules/GL/GL.h"
#include "Quarvex/camera.h"
#include "Quarvex/framebuffer.h"
#include "Quarvex/particles.h"
#include "Quarvex/render_passes.h"
#include "Quarvex/tracks.h"
#include "demo/segment_values.h"
#include "demo/slots.h"
#include "ife/ife_draw.h"

namespace {

// Object I of GYAR02, or nullptr when the loaded scene has fewer objects.
_QVX_OBJECT* gyar02_object(int32_t i) {
  return (GYAR02.OBJ && i >= 0 && i < GYAR02.OBJECTS) ? &GYAR02.OBJ[i] : nullptr;
}

void swing(float rest, int32_t CENTER, int32_t HALFWIDTH, int32_t OBJECT, int32_t EMITTER, int32_t FRAME) {
  _QVX_OBJECT* object = gyar02_object(OBJECT);
  _QVX_OBJECT* emitter = gyar02_object(EMITTER);
  if (object) object->STATICROTATE.Y = rest;
  if (emitter) emitter->PARTICLE.NEWPARTICLE = 0;
  if (!(CENTER - HALFWIDTH < FRAME && FRAME < CENTER + HALFWIDTH)) return;
  const float angle = static_cast<float>(static_cast<double>(FRAME - (CENTER - HALFWIDTH)) / HALFWIDTH / 2 * M_PI);
  // 40 - 40 sin for the plus swing, -40 + 40 sin for the minus swing.
  if (object) object->STATICROTATE.Y = static_cast<float>(rest - rest * std::sin(static_cast<double>(angle)));
  if (emitter && CENTER < FRAME && FRAME < CENTER + HALFWIDTH / 2.0) emitter->PARTICLE.NEWPARTICLE = 20;
}

void set_visible(int32_t i, uint8_t visible) {
  if (_QVX_OBJECT* o = gyar02_object(i)) o->VISIBLE = visible;
}

void clear_colour_and_depth() { glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT); }

// The 3D segments start alike: depth test with LEQUAL, everything cleared, lighting on.
void begin_3d() {
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  _QVX_CLEAR();
  glEnable(GL_LIGHTING);
}

// After the scene pass: the particles are drawn unlit, with a clean texture matrix.
void before_particles() {
  glDisable(GL_LIGHTING);
  glMatrixMode(GL_TEXTURE);
  glLoadIdentity();
  glDepthFunc(GL_LEQUAL);
}

// What segment 3 sets on GYAR02 before its scene pass: the alternative objects' visibility and the
// swings of the hammers with their emitters.
void segment3_records(const demo_segment_values& v) {
  set_visible(64, v.visible64);
  set_visible(62, v.visible62);
  set_visible(63, v.visible63);
  SWINGPLUS(720, 15, 2, 67, v.SEGFRAME);
  SWINGMINUS(746, 15, 11, 68, v.SEGFRAME);
  SWINGPLUS(796, 15, 6, 66, v.SEGFRAME);
  SWINGMINUS(811, 15, 9, 69, v.SEGFRAME);
  SWINGPLUS(850, 15, 7, 65, v.SEGFRAME);
  SWINGMINUS(865, 15, 8, 70, v.SEGFRAME);
}

// The eye and target a scene pass from CAMERA at FRAME would leave; without a camera the pass draws
// nothing and they stay as they were.
void set_camera(const _QVX_SCENE& camera, float frame) {
  if (qvx_has_camera(camera)) _QVX_GETCAMANIM(CAMPOSITION, CAMTARGET, camera, frame);
}

// One particle step of SCENE with every fragment cut away by an empty scissor box: the pool moves as
// in a drawn frame, the picture stays as it was, and the GL state is put back.
void step_particles(_QVX_SCENE& scene) {
  glPushAttrib(GL_ALL_ATTRIB_BITS);
  glEnable(GL_SCISSOR_TEST);
  glScissor(0, 0, 0, 0);
  _QVX_RENDERPARTICLES(scene, 0.0f);
  glPopAttrib();
}

}  // namespace

void SWINGPLUS(int32_t CENTER, int32_t HALFWIDTH, int32_t OBJECT, int32_t EMITTER, int32_t FRAME) {
  swing(40.0f, CENTER, HALFWIDTH, OBJECT, EMITTER, FRAME);
}

void SWINGMINUS(int32_t CENTER, int32_t HALFWIDTH, int32_t OBJECT, int32_t EMITTER, int32_t FRAME) {
  swing(-40.0f, CENTER, HALFWIDTH, OBJECT, EMITTER, FRAME);
}

void DRAWSEGMENT(int32_t TIME) {
  const demo_segment_values v = demo_segment_values_at(TIME, BEATOFFSETS);
  switch (v.SEGMENT) {
    case 1:
      clear_colour_and_depth();
      ife_draw(INTRO, v.overlay_time);
      break;
    case 2:
      begin_3d();
      _QVX_RENDERSCENEANIMX(GYAR01, GYAR01CAM, v.object_frame, v.camera_frame);
      ife_draw(FLASH, v.overlay_time);
      break;
    case 3:
      begin_3d();
      segment3_records(v);
      _QVX_RENDERSCENEANIMX(GYAR02, CAMCUTS[v.CUT], v.object_frame, v.camera_frame);
      before_particles();
      _QVX_RENDERPARTICLES(GYAR02, 0.0f);
      _QVX_GETFRAMEBUFFER(0);
      ife_draw(BLUR, v.overlay_time);
      break;
    case 4:
      clear_colour_and_depth();
      ife_draw(HATTER, v.overlay_time);
      glEnable(GL_LIGHTING);
      _QVX_RENDERSCENEANIM(ROBOT, v.object_frame);
      before_particles();
      _QVX_RENDERPARTICLES(ROBOT, 0.0f);
      ife_draw(CREDITS, v.overlay_time);
      break;
    case 5:
      begin_3d();
      _QVX_RENDERSCENEANIM(GYAR03, v.object_frame);
      ife_draw(FLASH, v.overlay_time);
      break;
    default:
      clear_colour_and_depth();
      ife_draw(OUTRO, v.overlay_time);
      break;
  }
}

void demo_segment_particles(int32_t TIME) {
  const demo_segment_values v = demo_segment_values_at(TIME, BEATOFFSETS);
  switch (v.SEGMENT) {
    case 3:
      segment3_records(v);
      set_camera(CAMCUTS[v.CUT], v.camera_frame);
      step_particles(GYAR02);
      break;
    case 4:
      set_camera(ROBOT, v.object_frame);
      step_particles(ROBOT);
      break;
    default:
      break;
  }
}
