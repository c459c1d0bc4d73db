// The demo window and its OpenGL context.
#include "demo/window.h"

// Makes the window, its display mode and its OpenGL context, and keeps them in globals that
// opening, closing and the message pump share. The handles double as progress marks: a null one
// tells CLOSEDEMOWINDOW that there is nothing of that kind to release, so it can also follow an
// opening that stopped halfway. Escape and close requests reach the same teardown through the
// window procedure, and FLIPANDPUMP passes the resulting WINDOWCLOSED to its caller.
HWND DEMOWND = nullptr;
HDC DEMODC = nullptr;
HGLRC DEMORC = nullptr;
int32_t DEMOPIXELFORMAT = 0;
bool WINDOWCLOSED = false;

// CS_OWNDC gives the window one device context for its whole life, so the pixel format set on
// DEMODC stays with it.
WNDCLASSA DEMOWNDCLASS = {
    CS_HREDRAW | CS_VREDRAW | CS_OWNDC,  // style
    DEMOWNDPROC,                         // window procedure
    0,                                   // class extra bytes
    0,                                   // window extra bytes
    nullptr,                             // instance: stored just before registration
    nullptr,                             // icon
    nullptr,                             // cursor
    nullptr,                             // background brush
    nullptr,                             // menu name
    "vyr",                               // class name
};

namespace {

DEVMODEA make_demo_mode() {
  DEVMODEA m{};
  m.dmSize = sizeof(DEVMODEA);
  // The mode switch reads just the members flagged here, so the refresh rate is left open.
  m.dmFields = DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT;
  m.dmBitsPerPel = 32;
  m.dmPelsWidth = 800;
  m.dmPelsHeight = 600;
  return m;
}

PIXELFORMATDESCRIPTOR make_demo_pfd() {
  PIXELFORMATDESCRIPTOR p{};
  p.nSize = sizeof(PIXELFORMATDESCRIPTOR);
  p.nVersion = 1;
  p.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
  p.iPixelType = PFD_TYPE_RGBA;
  p.cColorBits = 32;
  p.cDepthBits = 24;
  p.cStencilBits = 0;
  p.cAuxBuffers = 0;
  p.iLayerType = PFD_MAIN_PLANE;
  return p;
}

}  // namespace

DEVMODEA DEMOMODE = make_demo_mode();
PIXELFORMATDESCRIPTOR DEMOPFD = make_demo_pfd();

bool OPENDEMOWINDOW() {
  // The class is registered once per process.
  static ATOM demo_class = 0;
  if (!demo_class) {
    DEMOWNDCLASS.hInstance = GetModuleHandleA(nullptr);
    demo_class = RegisterClassA(&DEMOWNDCLASS);
  }
  if (!demo_class) return false;
  DEMOWND = CreateWindowExA(0, "vyr", "vyr", WS_POPUP | WS_VISIBLE, 0, 0, 800, 600, nullptr, nullptr,
                            DEMOWNDCLASS.hInstance, nullptr);
  if (!DEMOWND) return false;
  ShowWindow(DEMOWND, SW_SHOW);
  UpdateWindow(DEMOWND);
  SetFocus(DEMOWND);
  ShowCursor(FALSE);
  // Without that mode the demo runs in the current one.
  ChangeDisplaySettingsA(&DEMOMODE, CDS_FULLSCREEN);
  DEMODC = GetDC(DEMOWND);
  if (!DEMODC) return false;
  DEMOPIXELFORMAT = ChoosePixelFormat(DEMODC, &DEMOPFD);
  if (DEMOPIXELFORMAT == 0) return false;
  // The format must be set before wglCreateContext, which makes a context to match the device
  // context's format.
  if (!SetPixelFormat(DEMODC, DEMOPIXELFORMAT, &DEMOPFD)) return false;
  DEMORC = wglCreateContext(DEMODC);
  if (!DEMORC) return false;
  if (!wglMakeCurrent(DEMODC, DEMORC)) return false;
  WINDOWCLOSED = false;
  return true;
}

void CLOSEDEMOWINDOW() {
  if (DEMOWND) {
    ChangeDisplaySettingsA(nullptr, 0);
    if (DEMODC) {
      if (DEMORC) {
        // The context stops being current before it is deleted and its device context released.
        wglMakeCurrent(DEMODC, nullptr);
        wglDeleteContext(DEMORC);
        DEMORC = nullptr;
      }
      ReleaseDC(DEMOWND, DEMODC);
      DEMODC = nullptr;
    }
    // Destroying delivers WM_DESTROY here at once, which posts the quit message.
    DestroyWindow(DEMOWND);
    // With the handle cleared, a second call skips the teardown and just sets the flag again.
    DEMOWND = nullptr;
  }
  WINDOWCLOSED = true;
}

LRESULT CALLBACK DEMOWNDPROC(HWND wnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  switch (msg) {
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    case WM_CLOSE:
      CLOSEDEMOWINDOW();
      return 0;
    case WM_CHAR:
      // Escape arrives only as a translated character.
      if (wparam == 27) SendMessageA(wnd, WM_CLOSE, 0, 0);
      return 0;
    default:
      return DefWindowProcA(wnd, msg, wparam, lparam);
  }
}

// The swap comes first because a message handled below may close the window and clear DEMODC.
int32_t FLIPANDPUMP() {
  SwapBuffers(DEMODC);
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    // WM_QUIT belongs to no window, so it is noted here instead of dispatched, and the loop goes
    // on emptying the queue.
    if (msg.message == WM_QUIT) {
      WINDOWCLOSED = true;
    } else {
      // Turns the Escape key press into the WM_CHAR 27 that DEMOWNDPROC tests for.
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
  }
  return WINDOWCLOSED ? 1 : 0;
}
