// The zoom blur of the particle segment keeps its picture: its fade is written as linear keys along an
// ease-out curve and ends at 800 of the beat's 1992, where the curve is all but transparent. Drawn
// over a high-contrast frame, the run tree's blur gives the picture of the curve itself (two copies,
// each with one ease-out key at 0 and nothing from 900) within 3 levels at every time of the beat.
#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Modules/GL/GL.h"
#include "Modules/TL/TL.h"
#include "Quarvex/framebuffer.h"
#include "Quarvex/txman.h"
#include "ife/ife_draw.h"
#include "ife/ife_load.h"
#include "support/gl_context.h"

namespace {

// The curve as two keys per copy: full size and opacity at 0 easing out (mode 1) to the smaller size
// and nothing at 900; shrunk to nothing from 901.
const char* kCurve =
    "2\n0\n"
    "RT\nzoom\n\n3\n2\n"
    "0 512 384 1 0 1059.84 794.88 255 255 255 127.5\n"
    "900 512 384 0 0 1031.168 773.376 255 255 255 0\n"
    "901 512 384 0 0 0 0 255 255 255 0\n"
    "RT\nzoom\n\n3\n2\n"
    "0 512 384 1 0 1100.8 825.6 255 255 255 85\n"
    "900 512 384 0 0 1039.36 779.52 255 255 255 0\n"
    "901 512 384 0 0 0 0 255 255 255 0\n";

// 16-pixel squares of black and white, with a grey ramp across the white ones: every zoomed edge shows.
std::vector<uint8_t> pattern() {
  std::vector<uint8_t> p(800 * 600 * 3);
  for (int y = 0; y < 600; y++)
    for (int x = 0; x < 800; x++) {
      uint8_t v = ((x / 16 + y / 16) % 2) ? static_cast<uint8_t>(128 + x * 127 / 799) : 0;
      for (int c = 0; c < 3; c++) p[(y * 800 + x) * 3 + c] = v;
    }
  return p;
}

void draw_pattern(const std::vector<uint8_t>& p) {
  test_plain_view();
  glDisable(GL_TEXTURE_2D);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glRasterPos2f(-1, -1);
  glDrawPixels(800, 600, GL_RGB, GL_UNSIGNED_BYTE, p.data());
}

std::vector<uint8_t> drawn_over(const std::vector<uint8_t>& p, const ife_interface& blur, float time) {
  draw_pattern(p);
  ife_draw(blur, time);
  std::vector<uint8_t> out(800 * 600 * 3);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, 800, 600, GL_RGB, GL_UNSIGNED_BYTE, out.data());
  return out;
}

TEST(BlurFade, DrawsThePictureOfItsCurveAtEveryTimeOfTheBeat) {
  test_gl_context(800, 600);
  if (!TXLIB) SYSTLINIT();
  TXMAN_INIT();
  _QVX_INITFRAMEBUFFER();

  char dir[] = "/tmp/vyr_blur_XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  const std::string curve_path = std::string(dir) + "/curve.ife";
  FILE* f = fopen(curve_path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  fputs(kCurve, f);
  fclose(f);

  ife_interface blur{}, curve{};
  ASSERT_TRUE(ife_load(blur, "2ddata/blur.ife", "Textures").ok());
  ASSERT_TRUE(ife_load(curve, curve_path, "Textures").ok());
  unlink(curve_path.c_str());
  rmdir(dir);

  const std::vector<uint8_t> p = pattern();
  draw_pattern(p);
  _QVX_GETFRAMEBUFFER(0);

  bool blurred_at_start = false;
  for (int time = 0; time <= 1992; time += 24) {
    std::vector<uint8_t> got = drawn_over(p, blur, static_cast<float>(time));
    std::vector<uint8_t> want = drawn_over(p, curve, static_cast<float>(time));
    int largest = 0;
    for (size_t i = 0; i < got.size(); i++) largest = std::max(largest, abs(got[i] - want[i]));
    EXPECT_LE(largest, 3) << "blur time " << time;
    if (time == 0) blurred_at_start = got != p;
  }
  // The comparison means something only if the blur shows at the start of the beat.
  EXPECT_TRUE(blurred_at_start);
}

}  // namespace
