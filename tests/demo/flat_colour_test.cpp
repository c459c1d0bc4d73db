// The whole sequence every 250 ms, drawn by the demo's own start-up and segment drawer with the real
// content: no frame is mostly one flat colour, except where the sequence fades or cuts through one.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <vector>

#include "Modules/GL/GL.h"
#include "demo/segments.h"
#include "demo/startup.h"
#include "demo/window.h"

namespace {

// The share of pixels within a few levels of the picture's most common colour. The most common colour
// is the fullest cell of a histogram of 16 levels per channel; a pixel counts when every channel lies
// within 10 levels of that cell's mean colour, so a gentle gradient or fine noise over one colour still
// counts as flat while any texture, shading or text does not.
double flat_share(const std::vector<uint8_t>& px) {
  const size_t n = px.size() / 3;
  std::vector<uint32_t> count(16 * 16 * 16);
  std::vector<uint64_t> sum(16 * 16 * 16 * 3);
  for (size_t i = 0; i < n; i++) {
    const uint8_t* p = &px[i * 3];
    const size_t cell = (p[0] >> 4) * 256 + (p[1] >> 4) * 16 + (p[2] >> 4);
    count[cell]++;
    for (int c = 0; c < 3; c++) sum[cell * 3 + c] += p[c];
  }
  size_t top = 0;
  for (size_t c = 1; c < count.size(); c++)
    if (count[c] > count[top]) top = c;
  int mean[3];
  for (int c = 0; c < 3; c++) mean[c] = static_cast<int>(sum[top * 3 + c] / count[top]);
  size_t near = 0;
  for (size_t i = 0; i < n; i++) {
    const uint8_t* p = &px[i * 3];
    near += abs(p[0] - mean[0]) <= 10 && abs(p[1] - mean[1]) <= 10 && abs(p[2] - mean[2]) <= 10;
  }
  return static_cast<double>(near) / n;
}

// Where the sequence draws one colour over most of the screen on purpose (times in ms, from included,
// to excluded).
const struct {
  int32_t from, to;
  const char* why;
} kFlatOnPurpose[] = {
    {0, 1250, "the intro comes up from black"},
    {10200, 10700, "the intro turns white into the first flash of the factory"},
    {69700, 70250, "the credits come up from black"},
    {90100, 90700, "the credits go down to black"},
    {127190, 127500, "the end title comes up from black"},
    {128600, 129000, "the end title goes down to black"},
};

const char* flat_on_purpose(int32_t t) {
  for (const auto& f : kFlatOnPurpose)
    if (t >= f.from && t < f.to) return f.why;
  return nullptr;
}

}  // namespace

TEST(FlatColour, NoFrameOfTheSequenceIsMostlyOneColour) {
  if (!getenv("DISPLAY")) GTEST_SKIP() << "needs a display (the tests run under xvfb-run)";
  demo_startup();
  std::vector<uint8_t> px(800 * 600 * 3);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  for (int32_t t = 0; t < 129000; t += 250) {
    // the frame before, as the running demo draws it (the blur copies the frame before)
    DRAWSEGMENT(t < 20 ? 0 : t - 20);
    FLIPANDPUMP();
    DRAWSEGMENT(t);
    glReadPixels(0, 0, 800, 600, GL_RGB, GL_UNSIGNED_BYTE, px.data());
    FLIPANDPUMP();
    const double share = flat_share(px);
    if (getenv("VYR_FLAT_SHARES")) printf("%d ms: %.3f\n", t, share);
    if (flat_on_purpose(t)) continue;
    EXPECT_LE(share, 0.60) << t << " ms: " << static_cast<int>(share * 100) << " % of the frame is one colour";
  }
  demo_shutdown();
}

TEST(FlatColour, TheMeasureTellsAFlatFrameFromAPicture) {
  // a flat frame with a little noise, one with a quarter of it in another colour, and one with half
  std::vector<uint8_t> px(800 * 600 * 3);
  for (size_t i = 0; i < px.size(); i++) px[i] = static_cast<uint8_t>(40 + (i * 7919 % 9));
  EXPECT_GT(flat_share(px), 0.99);
  for (size_t i = 0; i < px.size() / 4; i++) px[i] = 200;
  EXPECT_NEAR(flat_share(px), 0.75, 0.01);
  for (size_t i = 0; i < px.size() / 2; i++) px[i] = static_cast<uint8_t>(i * 31 % 256);
  EXPECT_LT(flat_share(px), 0.6);
}
