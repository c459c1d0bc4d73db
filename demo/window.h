// The demo's only window: a borderless 800x600 window at the screen origin, the display switched to
// 800x600x32, a double-buffered OpenGL context, the window procedure (Escape and close requests), the
// buffer swap with message pumping, and the teardown.
#pragma once
#include <stdint.h>
#include <windows.h>

extern HWND DEMOWND;              // the demo window; nullptr = none
extern HDC DEMODC;                // its device context; nullptr = none
extern HGLRC DEMORC;              // the OpenGL context; nullptr = none
extern int32_t DEMOPIXELFORMAT;   // the pixel format index chosen for DEMODC
extern bool WINDOWCLOSED;         // true once torn down or a quit message was seen

extern WNDCLASSA DEMOWNDCLASS;    // the class "vyr", registered once
extern DEVMODEA DEMOMODE;         // 800x600 at 32 bits per pixel
extern PIXELFORMATDESCRIPTOR DEMOPFD;  // double-buffered RGBA, 32 colour bits, 24 depth bits, no stencil

// Registers the class, creates and shows the window, hides the cursor, switches the display mode (its
// result is ignored), gets the device context, sets the pixel format and makes a new OpenGL context
// current. True when all of it exists; at the first failing step false at once, leaving what was made
// in place and logging nothing.
bool OPENDEMOWINDOW();
// Restores the display mode, releases the context and the device context and destroys the window, as
// far as they exist; always sets WINDOWCLOSED.
void CLOSEDEMOWINDOW();
// The window procedure: WM_DESTROY posts the quit message, WM_CLOSE tears the window down, WM_CHAR 27
// (Escape) sends WM_CLOSE; everything else goes to DefWindowProcA.
LRESULT CALLBACK DEMOWNDPROC(HWND wnd, UINT msg, WPARAM wparam, LPARAM lparam);
// Shows the finished frame, then handles every waiting message; 1 when WINDOWCLOSED, else 0.
int32_t FLIPANDPUMP();
