// Flares drawn with the real GL: the probe read back when visible, covered or partly covered, probes
// off the picture, the flare object hidden from the scene passes, negative flare sizes, and the size and
// colour of the billboard.
#include "Quarvex/flares.h"

#include <string.h>

#include "Quarvex/camera.h"
#include "Quarvex/framebuffer.h"
#include "Quarvex/render_passes.h"
#include "Quarvex/tracks.h"
#include "drawing/drawing_fixture.h"

namespace {

// The flare's probe lands on the centre of pixel (320, 240) under the camera below.
const _QVX_VECTOR kFlarePos = {0, -1.0f / 48, 1.0f / 48};
const _QVX_RGB kFlareColour = {1.0f, 0.5f, 0.25f};

// Camera on the -x side looking along +x at the origin, 90 degrees: on the 640 x 480 viewport a point
// (0, y, z) lands on (320 - 24y, 240 + 24z); the view direction is not along y, so billboards are drawn.
class Flares : public Drawing {
 protected:
  void SetUp() override {
    Drawing::SetUp();
    if (HasFatalFailure()) return;
    const GLubyte white[4 * 3] = {255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255};
    glGenTextures(1, &white_);
    glBindTexture(GL_TEXTURE_2D, white_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 2, 2, 0, GL_RGB, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  }
  void TearDown() override { glDeleteTextures(1, &white_); }

  // Material 0 is the flare's (FLARESIZE 2, its ambient the flare colour); material 1 a plain green.
  // Object 0 is the flare: a 2 x 2 quad in the plane x = 0 around its probe.
  void build(BuiltScene& b) {
    _QVX_MATERIAL flare = BuiltScene::material(kFlareColour.R, kFlareColour.G, kFlareColour.B);
    flare.FLARESIZE = 2;
    flare.TEXTURE = static_cast<int32_t>(white_);
    b.add_material(flare);
    b.add_material(BuiltScene::material(0, 1, 0));
    const float y = kFlarePos.Y, z = kFlarePos.Z;
    b.add_quad(0, vec(0, y - 1, z - 1), vec(0, y + 1, z - 1), vec(0, y + 1, z + 1), vec(0, y - 1, z + 1),
               vec(-1, 0, 0));
    b.set_camera(vec(-10, 0, 0), vec(0, 0, 0), static_cast<float>(M_PI / 2), 1, 100);
  }
  // A wall of material MAT in the plane x = X over y in [Y0, Y1], z in [-3, 3].
  static int32_t add_panel(BuiltScene& b, int32_t mat, float x, float y0, float y1) {
    return b.add_quad(mat, vec(x, y0, -3), vec(x, y1, -3), vec(x, y1, 3), vec(x, y0, 3), vec(-1, 0, 0));
  }

  GLuint white_ = 0;
};

#define EXPECT_RGB(c, r, g, b)                                                       \
  do {                                                                               \
    EXPECT_NEAR((c).R, (r), 1.0 / 255);                                              \
    EXPECT_NEAR((c).G, (g), 1.0 / 255);                                              \
    EXPECT_NEAR((c).B, (b), 1.0 / 255);                                              \
  } while (0)

struct ProbeCase {
  const char* name;
  float panel_x, panel_y0, panel_y1;  // a green occluder; none when panel_y0 == panel_y1
  bool visible;                       // the probe's colour comes back
};

TEST_F(Flares, ProbeReadsTheBrightestUncoveredPixel) {
  const ProbeCase cases[] = {
      {"nothing in front", 0, 0, 0, true},
      {"covered by a nearer wall", -2, -3, 3, false},
      {"wall behind the flare", 2, -3, 3, true},
      // Columns 320 and 321 of the 3 x 3 block covered: the maximum, not the mean, of the block.
      {"two thirds covered", -2, -3, 0, true},
      // The whole block covered while the rim of the 5-pixel point still shows left of it.
      {"block covered, the point's rim beside it", -2, -3, 1.0f / 30, false},
  };
  for (const ProbeCase& c : cases) {
    SCOPED_TRACE(c.name);
    BuiltScene b;
    build(b);
    if (c.panel_y0 != c.panel_y1) add_panel(b, 1, c.panel_x, c.panel_y0, c.panel_y1);
    b.finish();
    b.obj(0).TEMPCOLOR = {9, 9, 9};
    _QVX_CLEAR();
    _QVX_FLAREMAP(b.scene, 0);
    if (c.visible)
      EXPECT_RGB(b.obj(0).TEMPCOLOR, kFlareColour.R, kFlareColour.G, kFlareColour.B);
    else
      EXPECT_RGB(b.obj(0).TEMPCOLOR, 0, 0, 0);
    EXPECT_EQ(b.obj(0).VISIBLE, 0);
    if (b.scene.OBJECTS > 1) {
      EXPECT_EQ(b.obj(1).VISIBLE, 1);
    }
  }
}

TEST_F(Flares, ProbesOffThePictureAreBlack) {
  struct Off {
    const char* name;
    _QVX_VECTOR pos;
    bool visible;
  };
  const Off cases[] = {
      {"behind the camera", vec(-20, 0, 0), false},
      {"beside the window", vec(0, 20, 0), false},
      // On the leftmost column: the part of the block inside the window is read.
      {"on the window's edge", vec(0, (320 - 0.5f) / 24, 1.0f / 48), true},
  };
  for (const Off& c : cases) {
    SCOPED_TRACE(c.name);
    BuiltScene b;
    build(b);
    b.finish();
    b.obj(0).POS = c.pos;
    b.obj(0).TEMPCOLOR = {9, 9, 9};
    _QVX_CLEAR();
    _QVX_FLAREMAP(b.scene, 0);
    const float k = c.visible ? 1.0f : 0.0f;
    EXPECT_RGB(b.obj(0).TEMPCOLOR, k * kFlareColour.R, k * kFlareColour.G, k * kFlareColour.B);
  }
}

TEST_F(Flares, FlareObjectIsNotDrawnAfterTheFlareMapButNegativeSizesAre) {
  BuiltScene b;
  build(b);
  // A blue panel of negative flare size right in front of the probe: no occluder, no probe, no
  // billboard, and drawn as plain geometry. It covers screen columns 305..334; the flare's own quad
  // reaches from 296 to 343.
  _QVX_MATERIAL negative = BuiltScene::material(0, 0, 1);
  negative.FLARESIZE = -1;
  negative.TEXTURE = static_cast<int32_t>(white_);
  b.add_material(negative);
  add_panel(b, 2, -2, -0.5f, 0.5f);
  b.finish();
  b.obj(1).TEMPCOLOR = {0.5f, 0.5f, 0.5f};

  _QVX_CLEAR();
  _QVX_FLAREMAP(b.scene, 0);
  EXPECT_RGB(b.obj(0).TEMPCOLOR, kFlareColour.R, kFlareColour.G, kFlareColour.B);
  EXPECT_EQ(b.obj(0).VISIBLE, 0);
  EXPECT_EQ(b.obj(1).VISIBLE, 1);
  EXPECT_RGB(b.obj(1).TEMPCOLOR, 0.5f, 0.5f, 0.5f);

  for (int round = 0; round < 2; round++) {
    SCOPED_TRACE(round);
    if (round == 1) {
      _QVX_CLEAR();
      _QVX_FLAREMAP(b.scene, 0);
    }
    _QVX_CLEAR();
    _QVX_RENDERSCENEANIM(b.scene, 0);
    EXPECT_PIXEL(read_pixel(320, 240), 0, 0, 1);  // the panel
    EXPECT_PIXEL(read_pixel(340, 240), 0, 0, 0);  // where only the flare's quad would be
  }

  // One billboard, the flare's: a billboard of the panel would add its grey at the same place.
  _QVX_CLEAR();
  _QVX_RENDERFLARES(b.scene, 0);
  EXPECT_PIXEL(read_pixel(320, 240), kFlareColour.R, kFlareColour.G, kFlareColour.B);
}

TEST_F(Flares, BillboardOfSize2Spans4UnitsAlongEachAxis) {
  BuiltScene b;
  build(b);
  b.finish();
  b.obj(0).POS = vec(0, 0, 0);
  b.obj(0).TEMPCOLOR = kFlareColour;
  qvx_pass_camera(b.scene, 0, qvx_cam_world_axis);
  _QVX_CLEAR();
  _QVX_RENDERFLARES(b.scene, 0);
  // Corners 2 units from the centre, 48 pixels on this camera: a diamond |dx| + |dy| <= 48.
  struct Probe {
    int dx, dy;
    bool lit;
  };
  const Probe probes[] = {{0, 0, true},    {45, 0, true},   {-46, 0, true},  {0, 45, true},   {0, -46, true},
                          {50, 0, false},  {-51, 0, false}, {0, 50, false},  {0, -51, false}, {20, 20, true},
                          {-20, -20, true}, {30, 30, false}, {-30, 30, false}};
  for (const Probe& p : probes) {
    const Pixel px = read_pixel(320 + p.dx, 240 + p.dy);
    if (p.lit)
      EXPECT_PIXEL(px, kFlareColour.R, kFlareColour.G, kFlareColour.B) << " at " << p.dx << "," << p.dy;
    else
      EXPECT_PIXEL(px, 0, 0, 0) << " at " << p.dx << "," << p.dy;
  }
  // Additive: a second call doubles the colour where it is below 1.
  _QVX_RENDERFLARES(b.scene, 0);
  EXPECT_PIXEL(read_pixel(320, 240), 1, 1, 0.5f);
  // The state left behind.
  EXPECT_TRUE(glIsEnabled(GL_BLEND));
  EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
  EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
  GLboolean depth = 0;
  glGetBooleanv(GL_DEPTH_WRITEMASK, &depth);
  EXPECT_TRUE(depth);
}

TEST_F(Flares, ViewAlongTheYAxisDrawsNoBillboard) {
  BuiltScene b;
  build(b);
  b.set_test_camera();  // looking along +y
  b.finish();
  b.obj(0).TEMPCOLOR = kFlareColour;
  qvx_pass_camera(b.scene, 0, qvx_cam_world_axis);
  _QVX_CLEAR();
  _QVX_RENDERFLARES(b.scene, 0);
  EXPECT_PIXEL(read_pixel(320, 240), 0, 0, 0);
}

}  // namespace
