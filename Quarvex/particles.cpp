// Particles (see particles.h).
#include "Quarvex/particles.h"

#include <windows.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "Modules/Base/Base.h"
#include "Modules/GL/GL.h"
#include "Quarvex/tracks.h"

static_assert(sizeof(_QVX_PARTICLE) == 56, "a pool slot is 56 bytes");

namespace {


// The largest spread taken from a file: 2e9 random steps still fit the generator's 32 bits and the
// rounding's range, far beyond any velocity a scene can use.
const double kMaxSpread = 200000.0;

// One axis of a new particle's velocity: an even spread of about SPREAD around BASE. A spread that
// rounds to no steps keeps the base velocity, and so does one that is not a number or infinite; a
// larger spread is cut to kMaxSpread before rounding.
float spread_axis(float base, float spread) {
  if (!std::isfinite(spread)) return base;
  const double s = std::fmax(-kMaxSpread, std::fmin(kMaxSpread, double(spread)));
  const int64_t steps = std::llround(10000.0 * s);
  const int64_t half = std::llround(5000.0 * s);
  const int64_t n = steps < 0 ? -steps : steps;
  if (n == 0) return base;
  const int64_t draw = int64_t(qvx_particle_random()() % uint64_t(n));
  return static_cast<float>(static_cast<double>(draw - half) / 10000.0 + base);
}

// The slot a new particle goes to: the first free one, or the last slot when the pool is full.
int32_t take_slot(_QVX_SCENE& scene, int32_t& search_from) {
  for (int32_t i = search_from; i < scene.PARTICLES; ++i) {
    if (scene.PARTICLE[i].DELETED) {
      search_from = i + 1;
      return i;
    }
  }
  search_from = scene.PARTICLES;
  return scene.PARTICLES - 1;
}

void emit(_QVX_SCENE& scene, float frame) {
  // Slots below the search point were taken during this call; none is freed before drawing, so the
  // search can go on from there instead of from slot 0.
  int32_t search_from = 0;
  for (int32_t o = 0; o < scene.OBJECTS; ++o) {
    const _QVX_OBJECT& obj = scene.OBJ[o];
    const _QVX_PARTICLEDATA& e = obj.PARTICLE;
    if (!e.ENABLED || e.NEWPARTICLE < 1) continue;
    _QVX_VECTOR start{0, 0, 0};
    if (obj.POSKEYS > 0 && obj.POSITION) _QVX_GETOBJECTPOS(start, scene, o, frame);
    start.X += obj.POS.X;
    start.Y += obj.POS.Y;
    start.Z += obj.POS.Z;
    // Once the pool is full every further particle of this emitter lands in the last slot, so the free
    // slots and one more give the same pool as any larger count from the file.
    int32_t free_slots = 0;
    for (int32_t i = search_from; i < scene.PARTICLES; ++i) free_slots += scene.PARTICLE[i].DELETED ? 1 : 0;
    const int32_t count = std::min(e.NEWPARTICLE, free_slots + 1);
    for (int32_t n = 0; n < count; ++n) {
      _QVX_PARTICLE& p = scene.PARTICLE[take_slot(scene, search_from)];
      p.DELETED = 0;
      p.COLORATTRIB = e.COLORATTRIB;
      p.POWER = e.POWER;
      p.DELTAPOWER = e.DELTAPOWER;
      p.COLOR = e.COLOR;
      p.SOURCE = o;
      p.POS = start;
      p.DELTAVECTOR.X = spread_axis(e.DELTAVECTOR.X, e.DELTAVECTORSPREAD.X);
      p.DELTAVECTOR.Y = spread_axis(e.DELTAVECTOR.Y, e.DELTAVECTORSPREAD.Y);
      p.DELTAVECTOR.Z = spread_axis(e.DELTAVECTOR.Z, e.DELTAVECTORSPREAD.Z);
    }
  }
}

}  // namespace

// The velocity spread's random source: any uniform generator serves; a fixed seed keeps runs alike.
std::mt19937& qvx_particle_random() {
  static std::mt19937 generator(0);
  return generator;
}

void _QVX_GENPARTICLES(_QVX_SCENE& SCENE, int32_t PARTICLES) {
  if (PARTICLES < 0) PARTICLES = 0;
  std::string tag = ss_str(SCENE.NAME) + " particle info ";
  void* pool = SYS_MEMGET ? SYS_MEMGET(static_cast<size_t>(PARTICLES) * sizeof(_QVX_PARTICLE), tag.c_str())
                          : nullptr;
  if (!pool) {
    LOG(tag + ": no memory for " + std::to_string(PARTICLES) + " particles");
    sys_exit_at_once(1);
  }
  SCENE.PARTICLE = static_cast<_QVX_PARTICLE*>(pool);
  SCENE.PARTICLES = PARTICLES;
  for (int32_t i = 0; i < PARTICLES; ++i) SCENE.PARTICLE[i].DELETED = 1;
}

void _QVX_FREEPARTICLES(_QVX_SCENE& SCENE) {
  void* pool = SCENE.PARTICLE;
  if (SYS_MEMFREE) SYS_MEMFREE(&pool);
  SCENE.PARTICLE = static_cast<_QVX_PARTICLE*>(pool);
}

void _QVX_RENDERPARTICLES(_QVX_SCENE& SCENE, float FRAME) {
  glDisable(GL_CULL_FACE);
  glEnable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_ONE, GL_ONE);
  glEnable(GL_TEXTURE_2D);

  // Billboard axes from the view direction; a view straight up or down has none.
  const double dx = CAMPOSITION.X - CAMTARGET.X;
  const double dy = CAMPOSITION.Y - CAMTARGET.Y;
  const double dz = CAMPOSITION.Z - CAMTARGET.Z;
  const double h = std::sqrt(dx * dx + dz * dz);
  const double ux = -dx * dy, uy = dx * dx + dz * dz, uz = -dz * dy;
  const double o = std::sqrt(ux * ux + uy * uy + uz * uz);
  if (h == 0 || o == 0 || !SCENE.PARTICLE || SCENE.PARTICLES < 1) {
    glDepthMask(GL_TRUE);
    return;
  }
  const float rx = static_cast<float>(-dz / h), ry = 0.0f, rz = static_cast<float>(dx / h);
  const float upx = static_cast<float>(ux / o), upy = static_cast<float>(uy / o), upz = static_cast<float>(uz / o);

  emit(SCENE, FRAME);

  for (int32_t i = 0; i < SCENE.PARTICLES; ++i) {
    _QVX_PARTICLE& p = SCENE.PARTICLE[i];
    if (p.DELETED) continue;
    if (p.SOURCE < 0 || p.SOURCE >= SCENE.OBJECTS) {
      p.DELETED = 1;  // its emitter is gone
      continue;
    }
    const _QVX_PARTICLEDATA& e = SCENE.OBJ[p.SOURCE].PARTICLE;
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(e.TEXTURE));
    glColor3f(p.COLOR.R, p.COLOR.G, p.COLOR.B);
    float s = e.SIZE;
    // An emitter without power has no fading ratio: its particles keep full colour and size.
    if (e.POWER != 0.0f) {
      const float pwr = p.POWER / e.POWER;
      if (p.COLORATTRIB & 1) glColor3f(p.COLOR.R * pwr, p.COLOR.G * pwr, p.COLOR.B * pwr);
      if (p.COLORATTRIB & 2) s = e.SIZE * pwr;
      if (p.COLORATTRIB & 4)
        glColor3f(p.COLOR.R * (1 - pwr), p.COLOR.G * (1 - pwr), p.COLOR.B * (1 - pwr));
      if (p.COLORATTRIB & 8) s = e.SIZE * (1 - pwr);
    }
    const _QVX_VECTOR& P = p.POS;
    glBegin(GL_TRIANGLE_STRIP);
    glTexCoord2f(0, 0);
    glVertex3f(P.X - s * rx, P.Y - s * ry, P.Z - s * rz);
    glTexCoord2f(1, 0);
    glVertex3f(P.X - s * upx, P.Y - s * upy, P.Z - s * upz);
    glTexCoord2f(0, 1);
    glVertex3f(P.X + s * upx, P.Y + s * upy, P.Z + s * upz);
    glTexCoord2f(1, 1);
    glVertex3f(P.X + s * rx, P.Y + s * ry, P.Z + s * rz);
    glEnd();
    qvx_count(_QVX_RENDERED_PARTICLE, 1);

    p.POWER -= p.DELTAPOWER;
    p.POS.X += p.DELTAVECTOR.X;
    p.POS.Y += p.DELTAVECTOR.Y;
    p.POS.Z += p.DELTAVECTOR.Z;
    if (p.POWER <= 0) p.DELETED = 1;
  }
  glDepthMask(GL_TRUE);
}
