// Pixel formats of the Win32 subset on SDL, for the window table (window_table.cpp). Setting a format
// remakes the window's SDL window, since X11 binds the visual at creation.
#include "window_internal.h"

namespace window_table {

// The closest format the GL offers: 8 bits per colour channel, alpha only when asked for, depth and
// stencil as asked (within what drivers provide), no accumulation buffer unless asked.
PIXELFORMATDESCRIPTOR system_closest_format(const PIXELFORMATDESCRIPTOR& asked) {
  PIXELFORMATDESCRIPTOR p{};
  p.nSize = sizeof p;
  p.nVersion = 1;
  p.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | (asked.dwFlags & (PFD_DOUBLEBUFFER | PFD_STEREO));
  p.iPixelType = PFD_TYPE_RGBA;
  p.cRedBits = p.cGreenBits = p.cBlueBits = 8;
  p.cRedShift = 16;
  p.cGreenShift = 8;
  p.cBlueShift = 0;
  p.cAlphaBits = asked.cAlphaBits ? 8 : 0;
  p.cAlphaShift = asked.cAlphaBits ? 24 : 0;
  p.cColorBits = 32;
  p.cDepthBits = asked.cDepthBits == 0 ? 0 : (asked.cDepthBits <= 16 ? 16 : 24);
  p.cStencilBits = asked.cStencilBits ? 8 : 0;
  if (asked.cAccumBits) {
    p.cAccumBits = 64;
    p.cAccumRedBits = p.cAccumGreenBits = p.cAccumBlueBits = p.cAccumAlphaBits = 16;
  }
  p.iLayerType = PFD_MAIN_PLANE;
  return p;
}

bool system_set_format(HWND w) { return w32::make_sdl_window(w); }

}  // namespace window_table
