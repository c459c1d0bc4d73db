// The fixtures' GL context for tests: a failure to make it fails the calling test.
#include "support/gl_context.h"

#include <gtest/gtest.h>

#include "Modules/GL/GL.h"

namespace {

// Ends the window and context before the process exits (see fixture_gl_context_close). Every test
// program that links this helper gets it.
class CloseGlAtExit : public ::testing::Environment {
 public:
  void TearDown() override { fixture_gl_context_close(); }
};
::testing::Environment* const close_gl_at_exit = ::testing::AddGlobalTestEnvironment(new CloseGlAtExit);

}  // namespace

void test_gl_context(int width, int height, bool stencil) {
  const char* failed = fixture_gl_context(width, height, stencil);
  ASSERT_EQ(failed, nullptr) << failed;
}

void test_plain_view() {
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glDisable(GL_LIGHTING);
}
