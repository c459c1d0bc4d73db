// The picture at a time (see prepare.h).
#include "demo/prepare.h"

#include <math.h>

#include "Modules/GL/GL.h"
#include "Quarvex/framebuffer.h"
#include "Quarvex/particles.h"
#include "Quarvex/records.h"
#include "demo/segments.h"
#include "demo/slots.h"

namespace {

_QVX_SCENE* const scenes[] = {&GYAR01, &GYAR02, &ROBOT, &GYAR03};

}  // namespace

int32_t demo_particle_life_frames() {
  int32_t most = 0;
  for (const _QVX_SCENE* s : scenes) {
    if (!s->PARTICLE || s->PARTICLES < 1 || !s->OBJ) continue;
    for (int32_t o = 0; o < s->OBJECTS; ++o) {
      const _QVX_PARTICLEDATA& e = s->OBJ[o].PARTICLE;
      if (!e.ENABLED) continue;
      // A particle is drawn while its power is above 0 and loses DELTAPOWER a frame; one that loses
      // nothing, or values that are no numbers, live for the longest time the rule steps.
      const double frames = static_cast<double>(e.POWER) / e.DELTAPOWER;
      const int32_t life = (e.DELTAPOWER > 0 && isfinite(frames))
                               ? static_cast<int32_t>(fmin(ceil(fmax(frames, 0.0)), demo_prepare_most_frames))
                               : demo_prepare_most_frames;
      if (life > most) most = life;
    }
  }
  return most;
}

std::vector<int32_t> demo_prepare_times(int32_t time) {
  // At least the frames drawn in full, for the frame copy, even where no particle lives.
  int32_t count = demo_particle_life_frames();
  if (count < demo_prepare_full_frames) count = demo_prepare_full_frames;
  std::vector<int32_t> times;
  for (int32_t k = count; k >= 1; --k) {
    const int32_t t = time - static_cast<int32_t>((int64_t(k) * 1000 + demo_prepare_fps / 2) / demo_prepare_fps);
    if (t >= 0) times.push_back(t);
  }
  return times;
}

void demo_prepare_reset() {
  for (_QVX_SCENE* s : scenes)
    if (s->PARTICLE)
      for (int32_t i = 0; i < s->PARTICLES; ++i) s->PARTICLE[i].DELETED = 1;
  qvx_particle_random().seed(0);
  // The copy the sequence takes (slot 0), of a cleared picture.
  _QVX_CLEAR();
  _QVX_GETFRAMEBUFFER(0);
}

void demo_prepare_frame(int32_t time) {
  demo_prepare_reset();
  const std::vector<int32_t> times = demo_prepare_times(time);
  const size_t full = times.size() < size_t(demo_prepare_full_frames) ? times.size() : size_t(demo_prepare_full_frames);
  for (size_t i = 0; i < times.size(); ++i) {
    if (i + full < times.size())
      demo_segment_particles(times[i]);
    else
      DRAWSEGMENT(times[i]);
  }
}
