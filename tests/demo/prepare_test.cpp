// The picture at a time (demo/prepare.h): the prepared frame is the frame of the demo running at 60
// frames a second, whatever was drawn before it; the frames it steps cover the longest particle life.
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <utility>

#include <vector>

#include "Modules/GL/GL.h"
#include "Quarvex/records.h"
#include "demo/prepare.h"
#include "demo/segments.h"
#include "demo/slots.h"
#include "demo/startup.h"
#include "demo/window.h"

namespace {

// Times where particles fly and the frame copy shows: sparks of the swings with the blur overlay
// (segment 3; 44 s is 90 ms after a burst, with the wall monitor showing the copy of the frame
// before), and the welding robot's sparks and steam at two times (segment 4).
const int32_t TIMES[] = {44000, 80000, 85000};

std::vector<uint8_t> read_picture() {
  std::vector<uint8_t> px(800 * 600 * 3);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, 800, 600, GL_RGB, GL_UNSIGNED_BYTE, px.data());
  FLIPANDPUMP();
  return px;
}

double psnr(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  double sum = 0;
  for (size_t i = 0; i < a.size(); ++i) sum += (double(a[i]) - b[i]) * (double(a[i]) - b[i]);
  return sum == 0 ? 1000.0 : 10 * std::log10(255.0 * 255.0 / (sum / a.size()));
}

// The live particles of the pools: emitter and power, in order.
std::vector<std::pair<int32_t, float>> live_particles() {
  std::vector<std::pair<int32_t, float>> live;
  for (const _QVX_SCENE* s : {&GYAR02, &ROBOT})
    for (int32_t i = 0; s->PARTICLE && i < s->PARTICLES; ++i)
      if (!s->PARTICLE[i].DELETED) live.push_back({s->PARTICLE[i].SOURCE, s->PARTICLE[i].POWER});
  std::sort(live.begin(), live.end());
  return live;
}

}  // namespace

// The frames stepped before a time: every 1/60 s over the longest particle life of the content, none
// before 0; and that life is the content's longest (steam: power 1 less 0.012 a frame).
TEST(PreparedFrame, StepsCoverTheLongestParticleLife) {
  if (!getenv("DISPLAY")) GTEST_SKIP() << "needs a display (the tests run under xvfb-run)";
  demo_startup_load();
  const int32_t life = demo_particle_life_frames();
  EXPECT_EQ(life, 84);
  const std::vector<int32_t> at44 = demo_prepare_times(44000);
  ASSERT_EQ(at44.size(), size_t(life));
  EXPECT_EQ(at44.front(), 44000 - 1400);
  EXPECT_EQ(at44.back(), 44000 - 17);
  EXPECT_EQ(at44[at44.size() - 2], 44000 - 33);
  EXPECT_TRUE(demo_prepare_times(0).empty());
  EXPECT_EQ(demo_prepare_times(40), (std::vector<int32_t>{7, 23}));

  // An emitter that never loses power, or whose numbers are none, lives as long as the rule steps.
  _QVX_PARTICLEDATA& e = ROBOT.OBJ[0].PARTICLE;
  const _QVX_PARTICLEDATA kept = e;
  e.ENABLED = 1;
  for (float loss : {0.0f, -1.0f, std::nanf("")}) {
    e.POWER = 1.0f;
    e.DELTAPOWER = loss;
    EXPECT_EQ(demo_particle_life_frames(), demo_prepare_most_frames) << loss;
  }
  e.DELTAPOWER = 1e-30f;
  EXPECT_EQ(demo_particle_life_frames(), demo_prepare_most_frames);
  e = kept;
  demo_shutdown();
}

// At each time the prepared picture is the picture of the frames before it all drawn in full (only
// the copy inside the monitor's copy of a copy can differ); its particles are those of the demo that
// drew every frame of the three seconds before at 60 a second (where they fly is random, so their
// emitters and powers are compared); it does not depend on what was drawn before; and it is not the
// picture without the frames before.
TEST(PreparedFrame, IsTheRunningDemosPicture) {
  if (!getenv("DISPLAY")) GTEST_SKIP() << "needs a display (the tests run under xvfb-run)";
  demo_startup();
  for (int32_t t : TIMES) {
    SCOPED_TRACE(t);
    demo_prepare_frame(t);
    DRAWSEGMENT(t);
    const std::vector<std::pair<int32_t, float>> particles = live_particles();
    EXPECT_GT(particles.size(), 50u);
    const std::vector<uint8_t> prepared = read_picture();

    demo_prepare_reset();
    for (int32_t before : demo_prepare_times(t)) DRAWSEGMENT(before);
    DRAWSEGMENT(t);
    EXPECT_GE(psnr(prepared, read_picture()), 45.0) << "every frame before drawn in full";

    demo_prepare_reset();
    for (int32_t k = 3 * demo_prepare_fps; k >= 1; --k) DRAWSEGMENT(t - (k * 1000 + 30) / 60);
    DRAWSEGMENT(t);
    EXPECT_EQ(live_particles(), particles) << "three seconds of frames before";
    FLIPANDPUMP();

    // Another time drawn in between, and the sequence played on from it for a while.
    demo_prepare_frame(t + 3000);
    for (int32_t k = 0; k < 20; ++k) DRAWSEGMENT(t + 3000 + 17 * k);
    demo_prepare_frame(t);
    DRAWSEGMENT(t);
    EXPECT_TRUE(read_picture() == prepared) << "the same bytes after another time";

    demo_prepare_reset();
    DRAWSEGMENT(t);
    EXPECT_LT(psnr(prepared, read_picture()), 40.0) << "the frames before show in the picture";
  }
  demo_shutdown();
}
