// Particle emission, drawing and ageing with the real GL, read back as pixels.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "Modules/Base/Base.h"
#include "Modules/GL/GL.h"
#include "Quarvex/particles.h"
#include "support/gl_context.h"
#include "support/vyr_test.h"

namespace {

const int W = 64, H = 64;

// A scene of N objects (all emitters off) with a pool of POOL slots; drawing straight in normalised
// device coordinates: the billboard axes of a view along +Z are R = (-1, 0, 0) and U = (0, 1, 0).
struct SceneFixture {
  _QVX_SCENE scene{};
  std::vector<_QVX_OBJECT> objects;
  SceneFixture(int n, int pool) : objects(n) {
    for (_QVX_OBJECT& o : objects) o = _QVX_OBJECT{};
    scene.NAME = ss_make("sparks");
    scene.OBJECTS = n;
    scene.OBJ = objects.data();
    _QVX_GENPARTICLES(scene, pool);
  }
  ~SceneFixture() { _QVX_FREEPARTICLES(scene); }
};

void view_along_z() {
  CAMPOSITION = _QVX_VECTOR{0, 0, 1};
  CAMTARGET = _QVX_VECTOR{0, 0, 0};
  glViewport(0, 0, W, H);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glClearColor(0, 0, 0, 0);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

std::vector<float> pixel(int x, int y) {
  std::vector<float> rgb(3);
  glReadPixels(x, y, 1, 1, GL_RGB, GL_FLOAT, rgb.data());
  return rgb;
}

class Particles : public ::testing::Test {
 protected:
  void SetUp() override {
    test_gl_context(W, H);
    view_along_z();
  }
};

}  // namespace

TEST_F(Particles, PoolStartsFreeAndIsTaggedWithTheSceneName) {
  SceneFixture f(1, 5000);
  EXPECT_EQ(f.scene.PARTICLES, 5000);
  EXPECT_EQ(SYS_MEMCOUNT("sparks particle info ", nullptr), 1);
  for (int i = 0; i < 5000; ++i) ASSERT_TRUE(f.scene.PARTICLE[i].DELETED);
}

void* no_memory(size_t, const char*) { return nullptr; }
void shutdown_marker() { fprintf(stderr, "shutdown ran\n"); }

// A pool without memory ends the process at once with code 1, after naming the pool in the log and
// after the program's shutdown procedure (sound and window). No GL context here: the child of a death
// test must not inherit a rasteriser's threads.
TEST(ParticlePool, WithoutMemoryEndsWithCodeOneAfterTheShutdownProcedure) {
  fixture_start_base();
  EXPECT_EXIT(
      {
        sys_set_shutdown_proc(shutdown_marker);
        SYS_MEMGET = no_memory;
        _QVX_SCENE scene{};
        scene.NAME = ss_make("sparks");
        _QVX_GENPARTICLES(scene, 5000);
      },
      testing::ExitedWithCode(1), "sparks particle info : no memory for 5000 particles\nshutdown ran\n$");
}

TEST_F(Particles, NewParticlesTakeTheFirstFreeSlotsAndAFullPoolTheLastSlot) {
  SceneFixture f(2, 4);
  _QVX_PARTICLEDATA& e = f.objects[1].PARTICLE;
  e.ENABLED = 1;
  e.NEWPARTICLE = 3;
  e.POWER = 10;
  e.DELTAPOWER = 1;
  e.COLOR = _QVX_RGB{0.1f, 0.2f, 0.3f};
  e.DELTAVECTOR = _QVX_VECTOR{0.5f, 0, 0};
  f.objects[1].POS = _QVX_VECTOR{0.25f, 0, 0};
  _QVX_RENDERPARTICLES(f.scene, 0);
  // Slots 0 to 2 were emitted and moved once; slot 3 is still free.
  for (int i = 0; i < 3; ++i) {
    const _QVX_PARTICLE& p = f.scene.PARTICLE[i];
    EXPECT_FALSE(p.DELETED);
    EXPECT_EQ(p.SOURCE, 1);
    EXPECT_FLOAT_EQ(p.POWER, 9);
    EXPECT_FLOAT_EQ(p.POS.X, 0.75f);
  }
  EXPECT_TRUE(f.scene.PARTICLE[3].DELETED);
  // Next call: one free slot, then the pool is full and the other two overwrite the last slot.
  _QVX_RENDERPARTICLES(f.scene, 0);
  for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(f.scene.PARTICLE[i].POWER, 8) << i;
  EXPECT_FLOAT_EQ(f.scene.PARTICLE[3].POWER, 9);
  EXPECT_FLOAT_EQ(f.scene.PARTICLE[3].POS.X, 0.75f);
}

// Counts and spreads from a file that would loop for ever or round out of range: a huge count fills
// the pool as any count beyond it does (the last slot holds the newest particle); a spread that is not
// a number keeps the base velocity, and a huge one stays finite.
TEST_F(Particles, HugeCountsAndSpreadsFromAFileStayBounded) {
  SceneFixture f(2, 4);
  f.scene.PARTICLE[1].DELETED = 0;  // a live particle that the emission passes over
  f.scene.PARTICLE[1].POWER = 50;
  f.scene.PARTICLE[1].DELTAPOWER = 1;
  for (int o = 0; o < 2; ++o) {
    _QVX_PARTICLEDATA& e = f.objects[o].PARTICLE;
    e.ENABLED = 1;
    e.NEWPARTICLE = 2000000000;
    e.POWER = 10.0f + o;
    e.DELTAPOWER = 1;
    e.DELTAVECTOR = _QVX_VECTOR{1, 2, 3};
  }
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  f.objects[0].PARTICLE.DELTAVECTORSPREAD = _QVX_VECTOR{nan, inf, -inf};
  f.objects[1].PARTICLE.DELTAVECTORSPREAD = _QVX_VECTOR{1e30f, -3e38f, 0};
  _QVX_RENDERPARTICLES(f.scene, 0);
  // Slots 0, 2 and 3 went to the first emitter; the second emitter took the last slot over.
  EXPECT_FLOAT_EQ(f.scene.PARTICLE[1].POWER, 49);
  for (int i : {0, 2}) {
    const _QVX_PARTICLE& p = f.scene.PARTICLE[i];
    EXPECT_EQ(p.SOURCE, 0) << i;
    EXPECT_FLOAT_EQ(p.POWER, 9) << i;
    EXPECT_FLOAT_EQ(p.DELTAVECTOR.X, 1);
    EXPECT_FLOAT_EQ(p.DELTAVECTOR.Y, 2);
    EXPECT_FLOAT_EQ(p.DELTAVECTOR.Z, 3);
  }
  const _QVX_PARTICLE& last = f.scene.PARTICLE[3];
  EXPECT_EQ(last.SOURCE, 1);
  EXPECT_FLOAT_EQ(last.POWER, 10);
  EXPECT_TRUE(std::isfinite(last.DELTAVECTOR.X));
  EXPECT_TRUE(std::isfinite(last.DELTAVECTOR.Y));
  EXPECT_LE(std::fabs(last.DELTAVECTOR.X - 1), 100001);
  EXPECT_FLOAT_EQ(last.DELTAVECTOR.Z, 3);
}

TEST_F(Particles, ParticlesDieWhenTheirPowerIsSpent) {
  SceneFixture f(1, 8);
  _QVX_PARTICLEDATA& e = f.objects[0].PARTICLE;
  e.ENABLED = 1;
  e.NEWPARTICLE = 1;
  e.POWER = 1;
  e.DELTAPOWER = 0.4f;  // lives ceil(1 / 0.4) = 3 calls
  _QVX_RENDERPARTICLES(f.scene, 0);
  e.NEWPARTICLE = 0;
  _QVX_RENDERPARTICLES(f.scene, 0);
  EXPECT_FALSE(f.scene.PARTICLE[0].DELETED);
  _QVX_RENDERPARTICLES(f.scene, 0);
  EXPECT_TRUE(f.scene.PARTICLE[0].DELETED);
}

TEST_F(Particles, VelocitySpreadsEvenlyAroundTheBaseAndATinySpreadKeepsTheBase) {
  SceneFixture f(1, 400);
  _QVX_PARTICLEDATA& e = f.objects[0].PARTICLE;
  e.ENABLED = 1;
  e.NEWPARTICLE = 400;
  e.POWER = 100;
  e.DELTAPOWER = 1;
  e.DELTAVECTOR = _QVX_VECTOR{1, 2, 3};
  e.DELTAVECTORSPREAD = _QVX_VECTOR{0.5f, 0.00001f, 0};
  _QVX_RENDERPARTICLES(f.scene, 0);
  float lo = 10, hi = -10;
  for (int i = 0; i < 400; ++i) {
    const _QVX_VECTOR& v = f.scene.PARTICLE[i].DELTAVECTOR;
    lo = std::min(lo, v.X);
    hi = std::max(hi, v.X);
    ASSERT_FLOAT_EQ(v.Y, 2);
    ASSERT_FLOAT_EQ(v.Z, 3);
  }
  EXPECT_GE(lo, 0.75f);
  EXPECT_LT(hi, 1.25f);
  EXPECT_LT(lo, 0.8f);  // the draws cover the range
  EXPECT_GT(hi, 1.2f);
}

TEST_F(Particles, ColourAttributesFadeFromTheEmittersCurrentPower) {
  struct Case {
    uint8_t attrib;
    float emitter_power;
    float r, g, b;   // expected colour at the particle's centre
    bool covers_edge;  // a point at 0.9 of the full size is inside the billboard
  } cases[] = {
      {0, 4, 1.0f, 0.5f, 1.0f, true},
      {1, 4, 0.25f, 0.125f, 0.25f, true},
      {5, 4, 0.75f, 0.375f, 0.75f, true},  // bit 4 overwrites bit 1
      {2, 4, 1.0f, 0.5f, 1.0f, false},      // a quarter of the size
      {10, 4, 1.0f, 0.5f, 1.0f, false},     // bit 8 wins: three quarters of the size
      {1, 0, 1.0f, 0.5f, 1.0f, true},       // an emitter without power: full colour and size
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.attrib));
    view_along_z();
    SceneFixture f(1, 1);
    f.objects[0].PARTICLE.POWER = c.emitter_power;
    f.objects[0].PARTICLE.SIZE = 0.5f;
    _QVX_PARTICLE& p = f.scene.PARTICLE[0];
    p.DELETED = 0;
    p.POWER = 1;
    p.DELTAPOWER = 0;
    p.COLOR = _QVX_RGB{1.0f, 0.5f, 1.0f};
    p.COLORATTRIB = c.attrib;
    p.POS = _QVX_VECTOR{0, 0, 0};
    _QVX_RENDERPARTICLES(f.scene, 0);
    std::vector<float> centre = pixel(W / 2, H / 2);
    EXPECT_NEAR(centre[0], c.r, 0.01f);
    EXPECT_NEAR(centre[1], c.g, 0.01f);
    EXPECT_NEAR(centre[2], c.b, 0.01f);
    // Along the right axis the corner lies at 0.5 (a quarter of the window); probe at 0.9 of it.
    int x = W / 2 - static_cast<int>(0.9f * 0.5f * W / 2);
    bool lit = pixel(x, H / 2)[1] > 0.05f;
    EXPECT_EQ(lit, c.covers_edge);
  }
}

TEST_F(Particles, AViewAlongTheBillboardsDegenerateAxisDoesNothingButLeavesDepthWritesOn) {
  SceneFixture f(1, 4);
  f.objects[0].PARTICLE.ENABLED = 1;
  f.objects[0].PARTICLE.NEWPARTICLE = 2;
  f.objects[0].PARTICLE.POWER = 1;
  CAMPOSITION = _QVX_VECTOR{0, 5, 0};
  CAMTARGET = _QVX_VECTOR{0, 0, 0};
  glDepthMask(GL_FALSE);
  int32_t drawn = _QVX_RENDERED_PARTICLE;
  _QVX_RENDERPARTICLES(f.scene, 0);
  EXPECT_EQ(_QVX_RENDERED_PARTICLE, drawn);
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(f.scene.PARTICLE[i].DELETED);
  GLboolean mask = 0;
  glGetBooleanv(GL_DEPTH_WRITEMASK, &mask);
  EXPECT_TRUE(mask);
}

TEST_F(Particles, AnEmptyPoolEmitsNothing) {
  SceneFixture f(1, 0);
  f.objects[0].PARTICLE.ENABLED = 1;
  f.objects[0].PARTICLE.NEWPARTICLE = 5;
  int32_t drawn = _QVX_RENDERED_PARTICLE;
  _QVX_RENDERPARTICLES(f.scene, 0);
  EXPECT_EQ(_QVX_RENDERED_PARTICLE, drawn);
}
