// The demo window: the context it makes, the window procedure, the pump and the teardown.
#include <gtest/gtest.h>

#include <windows.h>

#include "Modules/GL/GL.h"
#include "demo/window.h"
#include "support/gl_context.h"

namespace {

// Removes whatever is waiting in the thread's queue (a teardown posts a quit message).
void drain() {
  MSG m;
  while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
  }
}

class DemoWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    test_gl_context();  // the GL binding is bound and the extensions checked
    fixture_gl_context_close();
    drain();
    ASSERT_TRUE(OPENDEMOWINDOW());
  }
  void TearDown() override {
    CLOSEDEMOWINDOW();
    drain();
  }
};

}  // namespace

TEST_F(DemoWindow, OpensTheRequestedContext) {
  EXPECT_NE(DEMOWND, nullptr);
  EXPECT_NE(DEMODC, nullptr);
  EXPECT_NE(DEMORC, nullptr);
  EXPECT_GT(DEMOPIXELFORMAT, 0);
  EXPECT_FALSE(WINDOWCLOSED);
  EXPECT_EQ(wglGetCurrentContext(), DEMORC);
  EXPECT_EQ(GetForegroundWindow(), DEMOWND);
  // What the pixel format asked for, exactly.
  GLint depth = 0, stencil = -1, doublebuffer = 0, red = 0;
  glGetIntegerv(GL_DEPTH_BITS, &depth);
  glGetIntegerv(GL_STENCIL_BITS, &stencil);
  glGetIntegerv(GL_DOUBLEBUFFER, &doublebuffer);
  glGetIntegerv(GL_RED_BITS, &red);
  EXPECT_EQ(depth, 24);
  EXPECT_EQ(stencil, 0);
  EXPECT_EQ(doublebuffer, 1);
  EXPECT_EQ(red, 8);
  GLint viewport[4] = {};
  glGetIntegerv(GL_VIEWPORT, viewport);
  EXPECT_EQ(viewport[2], 800);
  EXPECT_EQ(viewport[3], 600);
  glClearColor(1.0f, 0.5f, 0.0f, 0.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  GLubyte px[4] = {};
  glReadPixels(400, 300, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
  EXPECT_EQ(px[0], 255);
  EXPECT_NEAR(px[1], 128, 1);
  EXPECT_EQ(px[2], 0);
  EXPECT_EQ(FLIPANDPUMP(), 0);
  EXPECT_FALSE(WINDOWCLOSED);
}

TEST_F(DemoWindow, EscapeTearsEverythingDownWithinTheFrame) {
  HWND wnd = DEMOWND;
  // A key press as the window system reports it: TranslateMessage turns it into WM_CHAR 27.
  ASSERT_TRUE(PostMessageA(wnd, WM_KEYDOWN, VK_ESCAPE, 1));
  EXPECT_EQ(FLIPANDPUMP(), 1);
  EXPECT_TRUE(WINDOWCLOSED);
  EXPECT_EQ(DEMOWND, nullptr);
  EXPECT_EQ(DEMODC, nullptr);
  EXPECT_EQ(DEMORC, nullptr);
  EXPECT_FALSE(IsWindow(wnd));
  EXPECT_EQ(wglGetCurrentContext(), nullptr);
  // Closed stays closed.
  EXPECT_EQ(FLIPANDPUMP(), 1);
}

TEST_F(DemoWindow, OnlyTheEscapeCharacterCloses) {
  // Other characters, and Escape as a raw key message that is never translated, change nothing.
  EXPECT_EQ(DEMOWNDPROC(DEMOWND, WM_CHAR, 'a', 0), 0);
  EXPECT_EQ(DEMOWNDPROC(DEMOWND, WM_CHAR, 13, 0), 0);
  EXPECT_EQ(SendMessageA(DEMOWND, WM_KEYDOWN, VK_ESCAPE, 1), 0);
  ASSERT_TRUE(PostMessageA(DEMOWND, WM_CHAR, 'q', 0));
  EXPECT_EQ(FLIPANDPUMP(), 0);
  EXPECT_FALSE(WINDOWCLOSED);
  EXPECT_NE(DEMOWND, nullptr);
  EXPECT_TRUE(IsWindow(DEMOWND));
  EXPECT_NE(wglGetCurrentContext(), nullptr);
}

TEST_F(DemoWindow, CloseRequestEndsTheFrame) {
  ASSERT_TRUE(PostMessageA(DEMOWND, WM_CLOSE, 0, 0));
  EXPECT_EQ(FLIPANDPUMP(), 1);
  EXPECT_EQ(DEMOWND, nullptr);
}

TEST_F(DemoWindow, QuitMessageFromAnyoneEndsTheLoop) {
  PostQuitMessage(0);
  EXPECT_EQ(FLIPANDPUMP(), 1);
  // No teardown happened: the window and context are still there.
  EXPECT_NE(DEMOWND, nullptr);
  EXPECT_NE(DEMORC, nullptr);
  EXPECT_TRUE(WINDOWCLOSED);
}

TEST(DemoWindowClosed, CloseWithNothingOpenOnlySetsTheFlag) {
  drain();
  ASSERT_EQ(DEMOWND, nullptr);
  WINDOWCLOSED = false;
  CLOSEDEMOWINDOW();
  EXPECT_TRUE(WINDOWCLOSED);
  EXPECT_EQ(DEMODC, nullptr);
  EXPECT_EQ(DEMORC, nullptr);
  MSG m;
  EXPECT_FALSE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));  // no quit message either
}
