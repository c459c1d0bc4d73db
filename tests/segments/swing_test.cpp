// The swings of segment 3 on the objects of GYAR02.
#include <gtest/gtest.h>

#include <vector>

#include "demo/segments.h"
#include "demo/slots.h"

namespace {

// Points the global GYAR02 at 71 zeroed objects, enough for indices 67 and 68, and detaches it
// before the vector frees them.
struct Gyar02 {
  std::vector<_QVX_OBJECT> objects;
  Gyar02() : objects(71) {
    for (_QVX_OBJECT& o : objects) o = _QVX_OBJECT{};
    GYAR02.OBJ = objects.data();
    GYAR02.OBJECTS = 71;
  }
  ~Gyar02() {
    GYAR02.OBJ = nullptr;
    GYAR02.OBJECTS = 0;
  }
};

}  // namespace

// The expected angles follow 40 * (1 - sin(pi * (frame - 705) / 30)) inside the window 720 ± 15;
// frame 727 gives 40 * (1 - cos 42°) = 10.274.
TEST(Swing, PlusSwingsFrom40To0AndBackAndEmitsJustAfterTheMiddle) {
  struct Case {
    int32_t frame;
    float y;
    int32_t newparticle;
  } cases[] = {
      {705, 40, 0},  // window start: at rest
      {706, 35.818863f, 0},
      {720, 0, 0},  // the middle: fully swung, no sparks yet
      {721, 0.21912438f, 20},
      {727, 10.274209f, 20},
      {728, 13.234775f, 0},
      {735, 40, 0},  // window end: back at rest
      {0, 40, 0},
  };
  Gyar02 g;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.frame);
    // Preset to 99 so that an expected 0 proves the call wrote it, even at rest.
    g.objects[67].PARTICLE.NEWPARTICLE = 99;
    SWINGPLUS(720, 15, 2, 67, c.frame);
    EXPECT_NEAR(g.objects[2].STATICROTATE.Y, c.y, 1e-5);
    EXPECT_EQ(g.objects[67].PARTICLE.NEWPARTICLE, c.newparticle);
  }
}

TEST(Swing, MinusIsTheMirrorImageAndTouchesNothingElse) {
  Gyar02 g;
  g.objects[11].STATICROTATE = _QVX_VECTOR{1, 2, 3};
  SWINGMINUS(746, 15, 11, 68, 746);
  EXPECT_NEAR(g.objects[11].STATICROTATE.Y, 0, 1e-5);
  EXPECT_EQ(g.objects[11].STATICROTATE.X, 1);
  EXPECT_EQ(g.objects[11].STATICROTATE.Z, 3);
  // Six frames before the middle: -40 * (1 - cos 36°) = -7.639.
  SWINGMINUS(746, 15, 11, 68, 740);
  EXPECT_NEAR(g.objects[11].STATICROTATE.Y, -7.6393194f, 1e-5);
  SWINGMINUS(746, 15, 11, 68, 100);
  EXPECT_EQ(g.objects[11].STATICROTATE.Y, -40.0f);
}

TEST(Swing, AScarceSceneIsLeftAlone) {
  _QVX_OBJECT few[3] = {};
  GYAR02.OBJ = few;
  GYAR02.OBJECTS = 3;
  // Frame 721 rather than 720, whose angle of 0 would look the same as an untouched object.
  SWINGPLUS(720, 15, 2, 67, 721);  // the emitter does not exist
  EXPECT_NE(few[2].STATICROTATE.Y, 0);
  GYAR02.OBJ = nullptr;
  GYAR02.OBJECTS = 0;
}
