// Device contexts and pixel formats of the Win32 subset. A pixel format describes the buffers a window
// gets; setting it remakes the window's SDL window, since X11 binds the visual at creation.
#include <string.h>

#include "window_internal.h"

namespace w32 {
std::vector<PIXELFORMATDESCRIPTOR> formats;
}  // namespace w32

using namespace w32;

extern "C" {

HDC GetDC(HWND wnd) { return live(wnd) ? &wnd->dc : nullptr; }

int ReleaseDC(HWND wnd, HDC dc) { return live(wnd) && dc == &wnd->dc ? 1 : 0; }

int ChoosePixelFormat(HDC dc, const PIXELFORMATDESCRIPTOR* pfd) {
  if (!dc || !live(dc->wnd) || !pfd) return 0;
  if (pfd->iPixelType != PFD_TYPE_RGBA || !(pfd->dwFlags & PFD_SUPPORT_OPENGL)) return 0;
  // The closest format the GL offers: 8 bits per colour channel, alpha only when asked for, depth and
  // stencil as asked (within what drivers provide), no accumulation buffer unless asked.
  PIXELFORMATDESCRIPTOR p{};
  p.nSize = sizeof p;
  p.nVersion = 1;
  p.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | (pfd->dwFlags & (PFD_DOUBLEBUFFER | PFD_STEREO));
  p.iPixelType = PFD_TYPE_RGBA;
  p.cRedBits = p.cGreenBits = p.cBlueBits = 8;
  p.cRedShift = 16;
  p.cGreenShift = 8;
  p.cBlueShift = 0;
  p.cAlphaBits = pfd->cAlphaBits ? 8 : 0;
  p.cAlphaShift = pfd->cAlphaBits ? 24 : 0;
  p.cColorBits = 32;
  p.cDepthBits = pfd->cDepthBits == 0 ? 0 : (pfd->cDepthBits <= 16 ? 16 : 24);
  p.cStencilBits = pfd->cStencilBits ? 8 : 0;
  if (pfd->cAccumBits) {
    p.cAccumBits = 64;
    p.cAccumRedBits = p.cAccumGreenBits = p.cAccumBlueBits = p.cAccumAlphaBits = 16;
  }
  p.iLayerType = PFD_MAIN_PLANE;
  for (size_t i = 0; i < formats.size(); ++i)
    if (memcmp(&formats[i], &p, sizeof p) == 0) return static_cast<int>(i + 1);
  formats.push_back(p);
  return static_cast<int>(formats.size());
}

int DescribePixelFormat(HDC dc, int format, UINT bytes, PIXELFORMATDESCRIPTOR* pfd) {
  if (format < 1 || format > static_cast<int>(formats.size())) return 0;
  if (pfd && bytes >= sizeof *pfd) *pfd = formats[format - 1];
  return static_cast<int>(formats.size());
}

BOOL SetPixelFormat(HDC dc, int format, const PIXELFORMATDESCRIPTOR* pfd) {
  if (!dc || !live(dc->wnd)) return FALSE;
  if (format < 1 || format > static_cast<int>(formats.size())) return FALSE;
  HWND w = dc->wnd;
  if (w->pixel_format != 0) return w->pixel_format == format;  // set once per window
  w->pixel_format = format;
  if (!make_sdl_window(w)) {
    w->pixel_format = 0;
    return FALSE;
  }
  return TRUE;
}

int GetPixelFormat(HDC dc) { return dc && live(dc->wnd) ? dc->wnd->pixel_format : 0; }

}  // extern "C"
