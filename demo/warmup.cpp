// The start-up warm-up (see warmup.h).
#include "demo/warmup.h"

#include <string.h>

#include "Modules/GL/GL.h"
#include "Quarvex/camera.h"
#include "Quarvex/particles.h"
#include "Quarvex/records.h"
#include "demo/frame_stats.h"
#include "demo/segment_values.h"
#include "demo/segments.h"
#include "demo/slots.h"

namespace {

// A scene pass without both camera tracks logs a message; the warm-up leaves such segments out, so the
// start-up log stays as it is whatever was loaded.
bool drawable(int32_t time) {
  switch (demo_segment_of(time)) {
    case 2: return qvx_has_camera(GYAR01CAM);
    case 3: {
      const int32_t cut = ((time - demo_segment3_start) / demo_beat_length) % 18;
      return qvx_has_camera(CAMCUTS[cut]);
    }
    case 4: return qvx_has_camera(ROBOT);
    case 5: return qvx_has_camera(GYAR03);
    default: return true;
  }
}

// What drawing a scene's frames changes in its record: the objects (visibility, rotations, emission
// counts) and the particle pool.
struct scene_copy {
  _QVX_SCENE* scene;
  std::vector<_QVX_OBJECT> objects;
  std::vector<_QVX_PARTICLE> particles;
};

scene_copy save(_QVX_SCENE& s) {
  scene_copy c{&s, {}, {}};
  if (s.OBJ && s.OBJECTS > 0) c.objects.assign(s.OBJ, s.OBJ + s.OBJECTS);
  if (s.PARTICLE && s.PARTICLES > 0) c.particles.assign(s.PARTICLE, s.PARTICLE + s.PARTICLES);
  return c;
}

void restore(const scene_copy& c) {
  if (!c.objects.empty()) memcpy(static_cast<void*>(c.scene->OBJ), c.objects.data(), c.objects.size() * sizeof(_QVX_OBJECT));
  if (!c.particles.empty())
    memcpy(static_cast<void*>(c.scene->PARTICLE), c.particles.data(), c.particles.size() * sizeof(_QVX_PARTICLE));
}

}  // namespace

std::vector<int32_t> demo_warm_up_times() {
  std::vector<int32_t> times;
  for (int32_t s = 0; s < demo_segment_count; ++s) {
    // Evenly spread over the segment, at steps that fall on different places of the beat.
    const int32_t from = demo_segments[s].start, to = demo_segments[s].end;
    const int32_t count = s == 2 ? 24 : 10;
    for (int32_t i = 0; i < count; ++i) times.push_back(from + static_cast<int32_t>((int64_t(to - from) * i) / count));
  }
  // Segment 2 before its beat grid starts (negative object frames).
  times.push_back(demo_segment2_start + 50);
  // Segment 3: one frame of every camera cut at the start of its beat (the blur at its largest), the
  // frames at which none of the alternative objects shows, and the first frame of each particle burst
  // of the swings (the animation repeats every 10 s, 100 frames a second).
  for (int32_t cut = 0; cut < 18; ++cut) times.push_back(demo_segment3_start + cut * demo_beat_length + 5);
  for (int32_t segframe : {250, 600, 722, 747, 797, 812, 851, 866}) times.push_back(demo_segment3_start + segframe * 10);
  return times;
}

void demo_warm_up() {
  // The scene records and the engine's own state that drawing changes.
  std::vector<scene_copy> scenes;
  for (_QVX_SCENE* s : {&GYAR01, &GYAR02, &ROBOT, &GYAR03}) scenes.push_back(save(*s));
  const std::mt19937 random = qvx_particle_random();
  const _QVX_VECTOR eye = CAMPOSITION, target = CAMTARGET;
  const int32_t faces = _QVX_RENDERED_FACE, objects = _QVX_RENDERED_OBJ, particles = _QVX_RENDERED_PARTICLE;

  // The GL state: attributes, client state and the three matrices.
  GLint mode = GL_MODELVIEW;
  glGetIntegerv(GL_MATRIX_MODE, &mode);
  glPushAttrib(GL_ALL_ATTRIB_BITS);
  glPushClientAttrib(GL_CLIENT_ALL_ATTRIB_BITS);
  for (GLenum m : {GL_MODELVIEW, GL_PROJECTION, GL_TEXTURE}) {
    glMatrixMode(m);
    glPushMatrix();
  }

  // Into the back buffer, which is never swapped in before it is cleared.
  for (int32_t t : demo_warm_up_times())
    if (drawable(t)) DRAWSEGMENT(t);
  glFinish();

  for (GLenum m : {GL_MODELVIEW, GL_PROJECTION, GL_TEXTURE}) {
    glMatrixMode(m);
    glPopMatrix();
  }
  glPopClientAttrib();
  glPopAttrib();
  glMatrixMode(static_cast<GLenum>(mode));
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);

  for (const scene_copy& c : scenes) restore(c);
  qvx_particle_random() = random;
  CAMPOSITION = eye;
  CAMTARGET = target;
  _QVX_RENDERED_FACE = faces;
  _QVX_RENDERED_OBJ = objects;
  _QVX_RENDERED_PARTICLE = particles;
}
