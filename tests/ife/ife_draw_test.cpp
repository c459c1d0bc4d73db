// Drawing overlays with the real GL, read back from the 800 x 600 window: placement in the 1024 x 768
// overlay space, the plain "feher.tga" layer, the blend modes, image files and the frame-buffer copy
// upright, the keys around a time with their easing, and the GL state left behind.
#include <gtest/gtest.h>

#include <array>
#include <deque>
#include <cmath>
#include <string>

#include "Modules/GL/GL.h"
#include "Quarvex/framebuffer.h"
#include "ife/ife_draw.h"
#include "ife/ife_load.h"
#include "ife_fixtures.h"

namespace {

using Pixel = std::array<int, 3>;

Pixel pixel(int x, int y) {
  uint8_t p[4] = {};
  glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
  return {p[0], p[1], p[2]};
}

void clear(int r, int g, int b) {
  glClearColor(r / 255.0f, g / 255.0f, b / 255.0f, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void expect_near(const Pixel& got, const Pixel& want, int tolerance, const std::string& where) {
  for (int i = 0; i < 3; ++i)
    EXPECT_NEAR(got[i], want[i], tolerance) << where << " channel " << i;
}

// A key line: frame, position, mode, rotation, size, colour.
std::string key(int frame, float x, float y, int mode, float rot, float w, float h, int r, int g, int b,
                int a) {
  char line[200];
  snprintf(line, sizeof line, "%d %g %g %d %g %g %g %d %d %d %d\n", frame, x, y, mode, rot, w, h, r, g, b,
           a);
  return line;
}

// A full-screen key in one colour.
std::string full(int frame, int r, int g, int b, int a, int mode = 0) {
  return key(frame, 512, 384, mode, 0, 1024, 768, r, g, b, a);
}

class IfeDraw : public testing::Test {
 protected:
  void SetUp() override {
    start_overlays();
    // The plain layer's image is blue: any texturing of it would show.
    const uint8_t blue[4] = {0, 0, 255, 255};
    dir.write_tga("feher.tga", 2, 2, blue);
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);
  }
  void TearDown() override {
    for (ife_interface& i : loaded) ife_free(i);
  }

  const ife_interface& load(const std::string& text) {
    loaded.push_back({});
    ife_status s = ife_load(loaded.back(), dir.write("x.ife", text), dir.texdir());
    EXPECT_TRUE(s.ok()) << s.message();
    return loaded.back();
  }

  IfeDir dir;
  std::deque<ife_interface> loaded;  // references stay valid as it grows
};

TEST_F(IfeDraw, FeherIsAPlainRectangleInItsKeyColourPlacedInTheOverlaySpace) {
  // Overlay (256, 576), 256 x 192 is window x 100 to 300, y 375 to 525.
  const ife_interface& placed =
      load(one_layer("feher.tga", 0, 1, key(0, 256, 576, 0, 0, 256, 192, 255, 128, 0, 255)));
  clear(0, 0, 0);
  ife_draw(placed, 0);
  expect_near(pixel(200, 450), {255, 128, 0}, 1, "inside");
  expect_near(pixel(105, 380), {255, 128, 0}, 1, "near the lower left corner");
  expect_near(pixel(95, 450), {0, 0, 0}, 0, "left of it");
  expect_near(pixel(200, 530), {0, 0, 0}, 0, "above it");

  // Moved, then turned by 90 degrees about its centre: 512 x 64 becomes 64 x 512 (window 50 x 400).
  const ife_interface& turned =
      load(one_layer("feher.tga", 0, 1, key(0, 512, 384, 0, 90, 512, 64, 255, 255, 255, 255)));
  clear(0, 0, 0);
  ife_draw(turned, 0);
  expect_near(pixel(400, 120), {255, 255, 255}, 1, "turned, low");
  expect_near(pixel(400, 480), {255, 255, 255}, 1, "turned, high");
  expect_near(pixel(200, 300), {0, 0, 0}, 0, "turned, beside");

  // Any other image is textured, modulated by the key colour.
  const uint8_t green[4] = {0, 255, 0, 255};
  dir.write_tga("green.tga", 2, 2, green);
  const ife_interface& textured = load(one_layer("green.tga", 0, 1, full(0, 255, 255, 255, 255)));
  clear(0, 0, 0);
  ife_draw(textured, 0);
  expect_near(pixel(400, 300), {0, 255, 0}, 1, "textured");
}

TEST_F(IfeDraw, BlendModes) {
  const Pixel c = {51, 102, 153};  // what lies below
  const Pixel k = {200, 100, 50};  // the layer's colour
  const int alpha = 64;
  const double a = alpha / 255.0;
  auto mix = [&](auto f) {
    Pixel p;
    for (int i = 0; i < 3; ++i) {
      double v = f(k[i] / 255.0, c[i] / 255.0);
      p[i] = static_cast<int>(std::lround(std::min(1.0, v) * 255));
    }
    return p;
  };
  const Pixel want[] = {
      mix([](double k, double) { return k; }),
      mix([](double k, double c) { return k + c; }),
      mix([&](double k, double c) { return k * a + c * (1 - a); }),
      mix([&](double k, double c) { return k * (1 - a) + c * a; }),
      mix([](double k, double c) { return k * k + c * (1 - k); }),
  };
  for (int mode = 0; mode <= 4; ++mode) {
    const ife_interface& i = load(one_layer("feher.tga", mode, 1, full(0, k[0], k[1], k[2], alpha)));
    clear(c[0], c[1], c[2]);
    ife_draw(i, 0);
    expect_near(pixel(400, 300), want[mode], 2, "mode " + std::to_string(mode));
  }

  // Mode 5 keeps the additive blending of the layer before it.
  const ife_interface& two = load("2\n0\nfeher.tga\n-\n-\n1\n1\n" + full(0, 20, 20, 20, 255) +
                                  "feher.tga\n-\n-\n1\n5\n" + full(0, 30, 40, 50, 255));
  clear(c[0], c[1], c[2]);
  ife_draw(two, 0);
  expect_near(pixel(400, 300), {c[0] + 50, c[1] + 60, c[2] + 70}, 2, "mode 5 after mode 1");
}

TEST_F(IfeDraw, RtLayerShowsTheLastFrameBufferCopyUpright) {
  // Bottom half green, top right red, top left blue.
  clear(0, 255, 0);
  glEnable(GL_SCISSOR_TEST);
  glScissor(0, 300, 800, 300);
  clear(255, 0, 0);
  glScissor(0, 300, 400, 300);
  clear(0, 0, 255);
  glDisable(GL_SCISSOR_TEST);
  _QVX_GETFRAMEBUFFER(0);

  const ife_interface& rt = load(one_layer("RT", 0, 1, full(0, 255, 255, 255, 255)));
  clear(0, 0, 0);
  ife_draw(rt, 0);
  expect_near(pixel(200, 500), {0, 0, 255}, 2, "top left");
  expect_near(pixel(600, 500), {255, 0, 0}, 2, "top right");
  expect_near(pixel(100, 100), {0, 255, 0}, 2, "bottom left");
  expect_near(pixel(700, 100), {0, 255, 0}, 2, "bottom right");
}

TEST_F(IfeDraw, ImageFileLayerIsUpright) {
  // A 4 x 4 TGA of four 2 x 2 quarters (top left blue, top right red, bottom left green, bottom right
  // white), stored bottom row first as TGA files usually are.
  const uint8_t quarter[2][2][3] = {{{0, 0, 255}, {255, 0, 0}}, {{0, 255, 0}, {255, 255, 255}}};
  std::string tga(18, '\0');
  tga[2] = 2;
  tga[12] = tga[14] = 4;
  tga[16] = 24;
  for (int row = 3; row >= 0; --row)
    for (int x = 0; x < 4; ++x) {
      const uint8_t* c = quarter[row / 2][x / 2];
      tga += {static_cast<char>(c[2]), static_cast<char>(c[1]), static_cast<char>(c[0])};
    }
  dir.write("Textures/quarters.tga", tga);

  const ife_interface& image = load(one_layer("quarters.tga", 0, 1, full(0, 255, 255, 255, 255)));
  clear(0, 0, 0);
  ife_draw(image, 0);
  expect_near(pixel(200, 450), {0, 0, 255}, 2, "top left");
  expect_near(pixel(600, 450), {255, 0, 0}, 2, "top right");
  expect_near(pixel(200, 150), {0, 255, 0}, 2, "bottom left");
  expect_near(pixel(600, 150), {255, 255, 255}, 2, "bottom right");
}

TEST_F(IfeDraw, TheKeysAroundTheTimeWithTheEarlierKeysMode) {
  struct {
    float time;
    int mode;
    double red;
  } cases[] = {
      {-68.5f, 0, 0},  {0, 0, 0},       {50, 0, 127.5}, {50, 1, 180.3},  {50, 2, 74.7},
      {50, 9, 127.5},  {25, 0, 63.75},  {100, 0, 255},  {1e6f, 1, 255},
  };
  for (const auto& c : cases) {
    const ife_interface& i =
        load(one_layer("feher.tga", 0, 2, full(0, 0, 0, 0, 255, c.mode) + full(100, 255, 0, 0, 255)));
    clear(0, 0, 255);
    ife_draw(i, c.time);
    Pixel p = pixel(400, 300);
    EXPECT_NEAR(p[0], c.red, 1.0) << "time " << c.time << " mode " << c.mode;
    EXPECT_EQ(p[2], 0) << "time " << c.time;
  }
  // Three keys: each time between the two nearest.
  const ife_interface& three = load(one_layer(
      "feher.tga", 0, 3, full(0, 0, 0, 0, 255) + full(10, 200, 0, 0, 255) + full(20, 100, 0, 0, 255)));
  for (auto [time, red] : {std::pair{5.0f, 100}, {15.0f, 150}, {10.0f, 200}}) {
    clear(0, 0, 0);
    ife_draw(three, time);
    EXPECT_NEAR(pixel(400, 300)[0], red, 1) << "time " << time;
  }
}

TEST_F(IfeDraw, PositionSizeAlphaAndRotationFollowTheKeys) {
  // A white plain rectangle, alpha-blended over black (so each pixel shows the alpha), from a small one
  // low left (256, 192), 128 x 96, alpha 55, to a large one high right (768, 576), 384 x 288, alpha
  // 255. Overlay units are 0.78125 window pixels on both axes.
  struct {
    float time;
    int mode;
    double left, bottom, right, top;  // the rectangle in window pixels
    double alpha;
  } cases[] = {
      {-68.5f, 0, 150, 112.5, 250, 187.5, 55},    // before the first key: the first key
      {25, 0, 225, 168.75, 375, 281.25, 105},     // a quarter of the way
      {50, 0, 300, 225, 500, 375, 155},           // half way
      {50, 1, 362.1, 271.6, 603.5, 452.6, 196.4}, // half way, fast start: sin(45°) = 0.7071 of the way
      {100, 0, 450, 337.5, 750, 562.5, 255},      // the last key
  };
  for (const auto& c : cases) {
    const std::string where = "time " + std::to_string(c.time) + " mode " + std::to_string(c.mode);
    const ife_interface& i = load(one_layer("feher.tga", 2, 2,
                                            key(0, 256, 192, c.mode, 0, 128, 96, 255, 255, 255, 55) +
                                                key(100, 768, 576, 0, 0, 384, 288, 255, 255, 255, 255)));
    clear(0, 0, 0);
    ife_draw(i, c.time);
    const int a = static_cast<int>(std::lround(c.alpha));
    const int cx = static_cast<int>((c.left + c.right) / 2), cy = static_cast<int>((c.bottom + c.top) / 2);
    expect_near(pixel(cx, cy), {a, a, a}, 2, where + " centre");
    // 3 pixels inside and outside each edge.
    const int l = static_cast<int>(c.left), b = static_cast<int>(c.bottom);
    const int r = static_cast<int>(c.right), t = static_cast<int>(c.top);
    expect_near(pixel(l + 3, cy), {a, a, a}, 2, where + " inside left");
    expect_near(pixel(l - 3, cy), {0, 0, 0}, 0, where + " outside left");
    expect_near(pixel(r - 3, cy), {a, a, a}, 2, where + " inside right");
    expect_near(pixel(r + 3, cy), {0, 0, 0}, 0, where + " outside right");
    expect_near(pixel(cx, b + 3), {a, a, a}, 2, where + " inside bottom");
    expect_near(pixel(cx, b - 3), {0, 0, 0}, 0, where + " outside bottom");
    expect_near(pixel(cx, t - 3), {a, a, a}, 2, where + " inside top");
    expect_near(pixel(cx, t + 3), {0, 0, 0}, 0, where + " outside top");
  }

  // A bar of 512 x 64 (400 x 50 window pixels) in the middle, turning from 0 to 90 degrees.
  const ife_interface& bar = load(one_layer("feher.tga", 0, 2,
                                            key(0, 512, 384, 0, 0, 512, 64, 255, 255, 255, 255) +
                                                key(100, 512, 384, 0, 90, 512, 64, 255, 255, 255, 255)));
  struct {
    float time;
    Pixel right, up, diagonal, other_diagonal;  // 150 pixels from the centre in each direction
  } turns[] = {
      {0, {255, 255, 255}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}},
      {50, {0, 0, 0}, {0, 0, 0}, {255, 255, 255}, {0, 0, 0}},  // 45 degrees, anticlockwise
      {100, {0, 0, 0}, {255, 255, 255}, {0, 0, 0}, {0, 0, 0}},
  };
  for (const auto& t : turns) {
    const std::string where = "bar at time " + std::to_string(t.time);
    clear(0, 0, 0);
    ife_draw(bar, t.time);
    expect_near(pixel(400, 300), {255, 255, 255}, 1, where + " centre");
    expect_near(pixel(550, 300), t.right, 1, where + " right");
    expect_near(pixel(400, 450), t.up, 1, where + " up");
    expect_near(pixel(506, 406), t.diagonal, 1, where + " up right");
    expect_near(pixel(294, 406), t.other_diagonal, 1, where + " up left");
  }
}

TEST_F(IfeDraw, StateLeftBehindAndTheModelViewStackUnchanged) {
  // Three layers, the middle one without keys (skipped).
  const ife_interface& i = load("3\n0\nfeher.tga\n-\n-\n1\n2\n" + full(0, 255, 0, 0, 255) +
                                "feher.tga\n-\n-\n0\n0\n" + "feher.tga\n-\n-\n1\n1\n" +
                                full(0, 0, 0, 255, 255));
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glTranslatef(1, 2, 3);
  glPushMatrix();
  glMatrixMode(GL_TEXTURE);
  glTranslatef(5, 0, 0);
  glMatrixMode(GL_PROJECTION);
  glEnable(GL_LIGHTING);
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_FOG);
  glEnable(GL_CULL_FACE);
  GLint depth_before = 0;
  glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depth_before);

  clear(0, 0, 0);
  ife_draw(i, 0);
  ife_draw(i, 0);

  GLint depth = 0, mode = 0;
  glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depth);
  glGetIntegerv(GL_MATRIX_MODE, &mode);
  EXPECT_EQ(depth, depth_before);
  EXPECT_EQ(mode, GL_MODELVIEW);
  GLfloat m[16], t[16];
  glGetFloatv(GL_MODELVIEW_MATRIX, m);
  EXPECT_FLOAT_EQ(m[12], 1);
  EXPECT_FLOAT_EQ(m[13], 2);
  EXPECT_FLOAT_EQ(m[14], 3);
  glGetFloatv(GL_TEXTURE_MATRIX, t);
  EXPECT_FLOAT_EQ(t[12], 0);
  for (GLenum cap : {GL_LIGHTING, GL_DEPTH_TEST, GL_FOG, GL_CULL_FACE})
    EXPECT_FALSE(glIsEnabled(cap)) << cap;
  // The last layer's additive blending and plain (untextured) drawing stay set.
  EXPECT_TRUE(glIsEnabled(GL_BLEND));
  EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
  // Red, then blue added twice over it.
  expect_near(pixel(400, 300), {255, 0, 255}, 1, "picture");
  glPopMatrix();

  // An empty interface draws nothing but still leaves the same state.
  ife_interface none = {};
  glEnable(GL_LIGHTING);
  ife_draw(none, 0);
  EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
  glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depth);
  EXPECT_EQ(depth, depth_before - 1);
}

}  // namespace
