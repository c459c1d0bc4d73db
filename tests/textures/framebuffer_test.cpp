// Frame-buffer and glow captures, looked at as pixels read back from the GL.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "Modules/Base/Base.h"
#include "Modules/GL/GL.h"
#include "Quarvex/framebuffer.h"
#include "Quarvex/records.h"
#include "support/gl_context.h"
#include "support/vyr_test.h"
#include "texture_fixtures.h"

namespace {

struct Pixel {
  int r, g, b;
};

Pixel read_pixel(int x, int y) {
  uint8_t p[4] = {};
  glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
  return {p[0], p[1], p[2]};
}

void expect_pixel(int x, int y, Pixel want) {
  Pixel got = read_pixel(x, y);
  EXPECT_NEAR(got.r, want.r, 2) << "at " << x << "," << y;
  EXPECT_NEAR(got.g, want.g, 2) << "at " << x << "," << y;
  EXPECT_NEAR(got.b, want.b, 2) << "at " << x << "," << y;
}

// Blue background, red left half, in normalised device coordinates.
void draw_picture() {
  glDisable(GL_TEXTURE_2D);
  glClearColor(0, 0, 1, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  glColor3f(1, 0, 0);
  glBegin(GL_QUADS);
  glVertex2f(-1, -1);
  glVertex2f(0, -1);
  glVertex2f(0, 1);
  glVertex2f(-1, 1);
  glEnd();
}

// Draws TEXTURE over the whole window, its texels as they are.
void draw_texture(GLuint texture, float u, float v) {
  glEnable(GL_TEXTURE_2D);
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
  glBegin(GL_QUADS);
  glTexCoord2f(0, 0);
  glVertex2f(-1, -1);
  glTexCoord2f(u, 0);
  glVertex2f(1, -1);
  glTexCoord2f(u, v);
  glVertex2f(1, 1);
  glTexCoord2f(0, v);
  glVertex2f(-1, 1);
  glEnd();
}

// Runs the test TEST of this program again as a child, on the GL that ENV makes, and expects it to pass.
void expect_child_passes(const std::string& test, const std::vector<std::string>& env) {
  ChildResult r = run_child("/proc/self/exe", {"--gtest_filter=FrameBuffer." + test}, "", env);
  EXPECT_EQ(r.exit_code, 0) << r.output;
  EXPECT_NE(r.output.find("[  PASSED  ] 1 test"), std::string::npos) << r.output;
}

}  // namespace

TEST(FrameBuffer, CopyHoldsWhatWasDrawn) {
  test_gl_context(800, 600);
  test_plain_view();
  _QVX_INITFRAMEBUFFER();
  for (uint32_t name : _QVX_FRAME_BUFFER_TEXTURE) {
    ASSERT_NE(name, 0u);
    glBindTexture(GL_TEXTURE_2D, name);
    EXPECT_EQ(bound_level_width(0), qvx_fb_tex_width);
  }
  // Mesa takes sizes that are not powers of two; the child run below hides that from it.
  bool pot = getenv("VYR_FB_POWER_OF_TWO") != nullptr;
  EXPECT_EQ(qvx_fb_tex_width, pot ? 1024 : 800);
  EXPECT_EQ(qvx_fb_tex_height, pot ? 1024 : 600);
  EXPECT_EQ(SYS_MEMCOUNT(" temporary texture data for framebuffer ", nullptr), 0);

  draw_picture();
  _QVX_GETFRAMEBUFFER(0);
  GLint bound = 0;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
  EXPECT_EQ(static_cast<uint32_t>(bound), _QVX_FRAME_BUFFER_TEXTURE[0]);

  // Another picture on the screen, then the copy drawn over it.
  glClearColor(0, 1, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  draw_texture(_QVX_FRAME_BUFFER_TEXTURE[0], qvx_fb_tex_u, qvx_fb_tex_v);
  expect_pixel(100, 300, {255, 0, 0});
  expect_pixel(700, 300, {0, 0, 255});
  expect_pixel(399, 10, {255, 0, 0});
  expect_pixel(401, 590, {0, 0, 255});

  // Slot 1 was never filled: it still differs from slot 0.
  glClearColor(0, 1, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  _QVX_GETFRAMEBUFFER(1);
  draw_texture(_QVX_FRAME_BUFFER_TEXTURE[0], qvx_fb_tex_u, qvx_fb_tex_v);
  expect_pixel(100, 300, {255, 0, 0});
  draw_texture(_QVX_FRAME_BUFFER_TEXTURE[1], qvx_fb_tex_u, qvx_fb_tex_v);
  expect_pixel(100, 300, {0, 255, 0});
}

// On a GL without textures of any size the copies go into the lower left of 1024 x 1024 textures and
// are drawn with the coordinates that cover the picture.
TEST(FrameBuffer, PowerOfTwoTexturesWhereTheGLRefusesOtherSizes) {
  if (getenv("VYR_FB_POWER_OF_TWO")) GTEST_SKIP() << "already the child run";
  expect_child_passes("CopyHoldsWhatWasDrawn", {"VYR_FB_POWER_OF_TWO=1", "MESA_GL_VERSION_OVERRIDE=1.4",
                                                 "MESA_EXTENSION_OVERRIDE=-GL_ARB_texture_non_power_of_two"});
}

// Every pixel of the copy is the picture's, exactly and the right way up, whatever pixel store state the
// program has set; that state is left as it was. Run once more below on a GL without pixel buffers.
TEST(FrameBuffer, CopyIsThePictureExactlyWhateverThePixelStore) {
  test_gl_context(800, 600);
  test_plain_view();
  glDisable(GL_FOG);
  if (_QVX_FRAME_BUFFER_TEXTURE[3] == 0 || getenv("VYR_FB_NO_PIXEL_BUFFERS")) _QVX_INITFRAMEBUFFER();
  // A picture whose pixels tell their place: red and green the low bits of x and y, blue the high ones.
  std::vector<uint8_t> picture(800 * 600 * 4);
  for (int y = 0; y < 600; y++)
    for (int x = 0; x < 800; x++) {
      uint8_t* p = &picture[(y * 800 + x) * 4];
      p[0] = static_cast<uint8_t>(x);
      p[1] = static_cast<uint8_t>(y);
      p[2] = static_cast<uint8_t>((x >> 8) | (y >> 8) << 2);
      p[3] = 255;
    }
  glDisable(GL_TEXTURE_2D);
  glWindowPos2i(0, 0);
  glDrawPixels(800, 600, GL_RGBA, GL_UNSIGNED_BYTE, picture.data());

  // Pixel store settings a program may have made for its own reads and uploads.
  glPixelStorei(GL_PACK_ROW_LENGTH, 1000);
  glPixelStorei(GL_PACK_SKIP_ROWS, 7);
  glPixelStorei(GL_PACK_ALIGNMENT, 8);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 333);
  glPixelStorei(GL_UNPACK_SKIP_PIXELS, 5);
  glPixelStorei(GL_UNPACK_SWAP_BYTES, GL_TRUE);
  _QVX_GETFRAMEBUFFER(3);
  GLint row_length = 0, skip_pixels = 0, swap = 0;
  glGetIntegerv(GL_PACK_ROW_LENGTH, &row_length);
  glGetIntegerv(GL_UNPACK_SKIP_PIXELS, &skip_pixels);
  glGetIntegerv(GL_UNPACK_SWAP_BYTES, &swap);
  EXPECT_EQ(row_length, 1000);
  EXPECT_EQ(skip_pixels, 5);
  EXPECT_EQ(swap, GL_TRUE);
  // No pixel buffer stays bound (a GL without them rejects the query and leaves 0).
  const GLenum bindings[] = {0x88ED, 0x88EF};
  for (GLenum binding : bindings) {
    GLint buffer = 0;
    glGetIntegerv(binding, &buffer);
    EXPECT_EQ(buffer, 0);
  }
  while (glGetError() != GL_NO_ERROR) {
  }

  const GLenum names[] = {GL_PACK_ROW_LENGTH, GL_PACK_SKIP_ROWS, GL_UNPACK_ROW_LENGTH, GL_UNPACK_SKIP_PIXELS,
                          GL_UNPACK_SWAP_BYTES};
  for (GLenum name : names) glPixelStorei(name, 0);
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  std::vector<uint8_t> texels(static_cast<size_t>(qvx_fb_tex_width) * qvx_fb_tex_height * 4);
  glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
  int wrong = 0;
  for (int y = 0; y < 600; y++)
    for (int x = 0; x < 800; x++)
      for (int c = 0; c < 4; c++)
        if (texels[(static_cast<size_t>(y) * qvx_fb_tex_width + x) * 4 + c] != picture[(y * 800 + x) * 4 + c]) {
          if (wrong++ < 5) ADD_FAILURE() << "texel " << x << "," << y << " channel " << c;
        }
  EXPECT_EQ(wrong, 0);
}

TEST(FrameBuffer, CopyOnAGLWithoutPixelBuffers) {
  if (getenv("VYR_FB_NO_PIXEL_BUFFERS")) GTEST_SKIP() << "already the child run";
  expect_child_passes("CopyIsThePictureExactlyWhateverThePixelStore",
                      {"VYR_FB_NO_PIXEL_BUFFERS=1", "MESA_GL_VERSION_OVERRIDE=2.0",
                       "MESA_EXTENSION_OVERRIDE=-GL_ARB_pixel_buffer_object"});
}

TEST(FrameBuffer, DepthCopyMakesADepthTexture) {
  test_gl_context(800, 600);
  if (_QVX_FRAME_BUFFER_TEXTURE[2] == 0) _QVX_INITFRAMEBUFFER();
  _QVX_GETDEPTHBUFFER(2);
  GLint w = 0, h = 0, format = 0;
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &h);
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_COMPONENTS, &format);
  EXPECT_EQ(w, 512);
  EXPECT_EQ(h, 512);
  EXPECT_EQ(format, GL_DEPTH_COMPONENT);

  // A colour copy into that slot makes it a colour texture of the picture again.
  test_plain_view();
  draw_picture();
  _QVX_GETFRAMEBUFFER(2);
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_COMPONENTS, &format);
  EXPECT_EQ(w, qvx_fb_tex_width);
  EXPECT_EQ(format, GL_RGBA);
  glClearColor(0, 1, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  draw_texture(_QVX_FRAME_BUFFER_TEXTURE[2], qvx_fb_tex_u, qvx_fb_tex_v);
  expect_pixel(100, 300, {255, 0, 0});
  expect_pixel(700, 300, {0, 0, 255});
}

TEST(FrameBuffer, GlowTakesTheLowerLeftSquare) {
  test_gl_context(800, 600);
  test_plain_view();
  _QVX_GLOWSIZE = 8;
  _QVX_INITGLOW();
  ASSERT_NE(_QVX_GLOW_TEXTURE, 0);
  EXPECT_EQ(bound_level_width(0), 8);
  EXPECT_EQ(SYS_MEMCOUNT(" temporary texture data for glow ", nullptr), 0);

  draw_picture();  // the lower left corner is red
  _QVX_GETGLOW();
  glClearColor(0, 1, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  draw_texture(static_cast<GLuint>(_QVX_GLOW_TEXTURE), 1, 1);
  expect_pixel(400, 300, {255, 0, 0});
}
