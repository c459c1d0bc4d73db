// What each segment draws: for a time in every segment, the picture of DRAWSEGMENT equals the picture
// drawn by hand from the segment's steps with the values written out here (scene, camera scene and
// frames, overlay and its time, the frame copy, visibility, swings and emitters), on the demo's own
// start-up and content. The scene records the drawer writes are checked as well.
#include <gtest/gtest.h>

#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Modules/GL/GL.h"
#include "Quarvex/framebuffer.h"
#include "Quarvex/particles.h"
#include "Quarvex/render_passes.h"
#include "demo/segments.h"
#include "demo/slots.h"
#include "demo/startup.h"
#include "demo/window.h"
#include "ife/ife_draw.h"
#include "sound/sound.h"

namespace {

// The demo started once per process; the program's own shutdown at the process end (the sound device
// stops before the exit handlers run, then the window goes).
class DemoStarted : public testing::Environment {
 public:
  void TearDown() override {
    if (!started) return;
    SOUNDDONE();
    CLOSEDEMOWINDOW();
  }
  static void start() {
    if (started) return;
    started = true;
    demo_startup();
  }
  static bool started;
};
bool DemoStarted::started = false;
testing::Environment* const demo_env = testing::AddGlobalTestEnvironment(new DemoStarted);

// A frame as the segment's steps give it, with every value written out.
struct Frame {
  int32_t time;
  int segment;
  float frame;          // object frame (segments 2 to 5)
  float camera_frame;   // segment 2: frame on GYAR01CAM's path
  int cut;              // segment 3: the CAMCUTS element
  float overlay_time;   // INTRO, FLASH, BLUR, HATTER and CREDITS, or OUTRO
  // Segment 3: visibility of objects 62, 63, 64, the STATICROTATE.Y of the six swinging objects (2, 11,
  // 6, 9, 7, 8) and the NEWPARTICLE of their emitters (67, 68, 66, 69, 65, 70).
  uint8_t visible[3];
  float swing[6];
  int32_t emit[6];
};

const int32_t kSwingObject[6] = {2, 11, 6, 9, 7, 8};
const int32_t kEmitter[6] = {67, 68, 66, 69, 65, 70};
const float kRest[6] = {40, -40, 40, -40, 40, -40};

const Frame kFrames[] = {
    {5000, 1, 0, 0, 0, 467.28973f, {}, {}, {}},
    // First ms of segment 2: before its beat grid, negative frame and overlay time pass on as they are.
    {10700, 2, -411, 274, 0, -68.5f, {}, {}, {}},
    // Beat 12 (offset 218), 167 ms into it.
    {15000, 2, 501, 352.375f, 0, 83.5f, {}, {}, {}},
    // SEGFRAME 0, cut 12: only object 64 shows, every swing at rest.
    {36700, 3, 0, 0, 12, 60, {0, 0, 1}, {40, -40, 40, -40, 40, -40}, {0, 0, 0, 0, 0, 0}},
    // SEGFRAME 250: none of the three shows.
    {29200, 3, 250, 250, 7, 1014, {0, 0, 0}, {40, -40, 40, -40, 40, -40}, {0, 0, 0, 0, 0, 0}},
    // SEGFRAME 722: object 2 nearly fully swung, its emitter 67 fires.
    {33920, 3, 722, 722, 3, 1362, {0, 1, 0}, {0.8740964f, -40, 40, -40, 40, -40}, {20, 0, 0, 0, 0, 0}},
    // SEGFRAME 812: object 9 swinging back, emitter 69 fires; object 6's window has just closed.
    {34820, 3, 812, 812, 6, 768, {0, 1, 0}, {40, -40, 40, -0.21912438f, 40, -40}, {0, 0, 0, 20, 0, 0}},
    {80000, 4, 490.47619f, 0, 0, 490.47619f, {}, {}, {}},
    // Beat 57 (offset 52), 319 ms into it.
    {110000, 5, 316.38358f, 0, 0, 159.5f, {}, {}, {}},
    {128000, 6, 0, 0, 0, 810, {}, {}, {}},
};

// The segment's steps, drawn by hand.
void draw_by_hand(const Frame& f) {
  auto begin_3d = [] {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    _QVX_CLEAR();
    glEnable(GL_LIGHTING);
  };
  auto before_particles = [] {
    glDisable(GL_LIGHTING);
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    glDepthFunc(GL_LEQUAL);
  };
  switch (f.segment) {
    case 1:
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      ife_draw(INTRO, f.overlay_time);
      break;
    case 2:
      begin_3d();
      _QVX_RENDERSCENEANIMX(GYAR01, GYAR01CAM, f.frame, f.camera_frame);
      ife_draw(FLASH, f.overlay_time);
      break;
    case 3:
      begin_3d();
      GYAR02.OBJ[62].VISIBLE = f.visible[0];
      GYAR02.OBJ[63].VISIBLE = f.visible[1];
      GYAR02.OBJ[64].VISIBLE = f.visible[2];
      for (int i = 0; i < 6; ++i) {
        GYAR02.OBJ[kSwingObject[i]].STATICROTATE.Y = f.swing[i];
        GYAR02.OBJ[kEmitter[i]].PARTICLE.NEWPARTICLE = f.emit[i];
      }
      _QVX_RENDERSCENEANIMX(GYAR02, CAMCUTS[f.cut], f.frame, f.frame);
      before_particles();
      _QVX_RENDERPARTICLES(GYAR02, 0.0f);
      _QVX_GETFRAMEBUFFER(0);
      ife_draw(BLUR, f.overlay_time);
      break;
    case 4:
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      ife_draw(HATTER, f.overlay_time);
      glEnable(GL_LIGHTING);
      _QVX_RENDERSCENEANIM(ROBOT, f.frame);
      before_particles();
      _QVX_RENDERPARTICLES(ROBOT, 0.0f);
      ife_draw(CREDITS, f.overlay_time);
      break;
    case 5:
      begin_3d();
      _QVX_RENDERSCENEANIM(GYAR03, f.frame);
      ife_draw(FLASH, f.overlay_time);
      break;
    default:
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      ife_draw(OUTRO, f.overlay_time);
      break;
  }
}

// What a drawing changes in the scene records and the particle pools, kept so that every drawing of a
// case starts from the same records.
struct Records {
  std::vector<_QVX_OBJECT> gyar02;
  std::vector<_QVX_PARTICLE> gyar02_pool, robot_pool;
  void save() {
    gyar02.assign(GYAR02.OBJ, GYAR02.OBJ + GYAR02.OBJECTS);
    gyar02_pool.assign(GYAR02.PARTICLE, GYAR02.PARTICLE + GYAR02.PARTICLES);
    robot_pool.assign(ROBOT.PARTICLE, ROBOT.PARTICLE + ROBOT.PARTICLES);
  }
  void restore() const {
    std::copy(gyar02.begin(), gyar02.end(), GYAR02.OBJ);
    std::copy(gyar02_pool.begin(), gyar02_pool.end(), GYAR02.PARTICLE);
    std::copy(robot_pool.begin(), robot_pool.end(), ROBOT.PARTICLE);
  }
};

std::vector<uint8_t> picture() {
  std::vector<uint8_t> px(800 * 600 * 3);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, 800, 600, GL_RGB, GL_UNSIGNED_BYTE, px.data());
  return px;
}

size_t differing_pixels(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  size_t n = 0;
  for (size_t i = 0; i < a.size(); i += 3) n += memcmp(&a[i], &b[i], 3) != 0;
  return n;
}

bool have_display() { return getenv("DISPLAY") && *getenv("DISPLAY"); }

}  // namespace

TEST(SegmentPictures, EachSegmentDrawsItsStepsWithTheRightValues) {
  if (!have_display()) GTEST_SKIP() << "needs a display (the tests run under xvfb-run)";
  DemoStarted::start();
  ASSERT_GE(GYAR02.OBJECTS, 71);
  ASSERT_GT(GYAR02.PARTICLES, 0);
  ASSERT_GT(ROBOT.PARTICLES, 0);
  // New particles get a random share of their emitter's velocity spread; without spread the particle
  // pass does the same in every drawing that starts from the same pool.
  for (_QVX_SCENE* s : {&GYAR02, &ROBOT})
    for (int32_t i = 0; i < s->OBJECTS; ++i) s->OBJ[i].PARTICLE.DELTAVECTORSPREAD = _QVX_VECTOR{0, 0, 0};
  // Some particles in the pools, as in the running demo.
  for (int32_t t = 33700; t < 33920; t += 20) DRAWSEGMENT(t);
  for (int32_t t = 79800; t < 80000; t += 20) DRAWSEGMENT(t);

  Records records;
  for (const Frame& f : kFrames) {
    SCOPED_TRACE(testing::Message() << f.time << " ms, segment " << f.segment);
    records.save();
    DRAWSEGMENT(f.time);  // leaves the GL state both drawings below start from
    records.restore();
    draw_by_hand(f);
    const std::vector<uint8_t> by_hand = picture();
    records.restore();
    DRAWSEGMENT(f.time);
    const std::vector<uint8_t> drawn = picture();
    EXPECT_EQ(differing_pixels(drawn, by_hand), 0u);
    if (f.segment == 3) {
      EXPECT_EQ(GYAR02.OBJ[62].VISIBLE, f.visible[0]);
      EXPECT_EQ(GYAR02.OBJ[63].VISIBLE, f.visible[1]);
      EXPECT_EQ(GYAR02.OBJ[64].VISIBLE, f.visible[2]);
      for (int i = 0; i < 6; ++i) {
        EXPECT_NEAR(GYAR02.OBJ[kSwingObject[i]].STATICROTATE.Y, f.swing[i], 1e-5) << "object " << kSwingObject[i];
        EXPECT_EQ(GYAR02.OBJ[kEmitter[i]].PARTICLE.NEWPARTICLE, f.emit[i]) << "emitter " << kEmitter[i];
      }
    }
    // The comparison sees a wrong value: the same steps with the first value off by a little draw
    // another picture.
    Frame off = f;
    if (f.segment == 3) {
      off.cut = (f.cut + 1) % 18;
    } else if (f.segment == 1 || f.segment == 6) {
      off.overlay_time += 50;
    } else {
      off.frame += 10;
    }
    records.restore();
    draw_by_hand(off);
    EXPECT_GT(differing_pixels(picture(), by_hand), 0u) << "a wrong value draws the same picture";
    FLIPANDPUMP();
  }
  // The swinging objects back at rest for whatever runs after.
  for (int i = 0; i < 6; ++i) GYAR02.OBJ[kSwingObject[i]].STATICROTATE.Y = kRest[i];
}

TEST(SegmentPictures, CameraCutsFromOneFileAreSeparateRecords) {
  if (!have_display()) GTEST_SKIP() << "needs a display (the tests run under xvfb-run)";
  DemoStarted::start();
  // Elements 0, 3, 6, 9, 12 and 15 come from the same file: equal tracks in arrays of their own.
  const int same[] = {0, 3, 6, 9, 12, 15};
  for (int i : same) {
    ASSERT_GT(CAMCUTS[i].CAMPOSKEYS, 0) << i;
    EXPECT_EQ(CAMCUTS[i].CAMPOSKEYS, CAMCUTS[0].CAMPOSKEYS) << i;
    EXPECT_EQ(memcmp(CAMCUTS[i].CAMPOSITION, CAMCUTS[0].CAMPOSITION,
                     sizeof(_QVX_KEYVECTOR) * CAMCUTS[0].CAMPOSKEYS), 0) << i;
    for (int j : same)
      if (j != i) {
        EXPECT_NE(CAMCUTS[i].CAMPOSITION, CAMCUTS[j].CAMPOSITION) << i << " and " << j;
      }
  }
  // Changing one changes none of the others.
  const float x = CAMCUTS[3].CAMPOSITION[0].X;
  CAMCUTS[0].CAMPOSITION[0].X += 100;
  for (int i : same)
    if (i != 0) {
      EXPECT_EQ(CAMCUTS[i].CAMPOSITION[0].X, x) << i;
    }
  CAMCUTS[0].CAMPOSITION[0].X -= 100;
}
