// The display mode of the Win32 subset: ChangeDisplaySettingsA and the full-screen state of the windows
// that cover the mode.
#include <stddef.h>

#include "window_internal.h"

namespace {

// The display mode set by ChangeDisplaySettingsA, applied to full-screen-sized popup windows.
bool mode_set = false;
SDL_DisplayMode mode{};

// A popup window at the origin with the size of the set mode covers the screen: it is shown full
// screen in that mode.
bool covers_mode(HWND w) {
  return mode_set && (w->style & WS_POPUP) && w->x == 0 && w->y == 0 && w->w == mode.w && w->h == mode.h;
}

}  // namespace

namespace w32 {

void apply_mode(HWND w) {
  if (!w->side.sdl) return;
  if (covers_mode(w)) {
    SDL_SetWindowDisplayMode(w->side.sdl, &mode);
    SDL_SetWindowFullscreen(w->side.sdl, SDL_WINDOW_FULLSCREEN);
  } else {
    SDL_SetWindowFullscreen(w->side.sdl, 0);
  }
}

}  // namespace w32

using namespace w32;

extern "C" LONG ChangeDisplaySettingsA(DEVMODEA* dm, DWORD flags) {
  if (!video_ready()) return DISP_CHANGE_FAILED;
  if (!dm) {
    // Back to the desktop's own mode.
    mode_set = false;
    for (HWND w : windows) apply_mode(w);
    return DISP_CHANGE_SUCCESSFUL;
  }
  if (dm->dmSize < offsetof(DEVMODEA, dmICMMethod)) return DISP_CHANGE_BADPARAM;
  SDL_DisplayMode want{};
  SDL_GetDesktopDisplayMode(0, &want);
  int bpp = 0;
  if (dm->dmFields & DM_PELSWIDTH) want.w = static_cast<int>(dm->dmPelsWidth);
  if (dm->dmFields & DM_PELSHEIGHT) want.h = static_cast<int>(dm->dmPelsHeight);
  if (dm->dmFields & DM_BITSPERPEL) bpp = static_cast<int>(dm->dmBitsPerPel);
  want.refresh_rate = (dm->dmFields & DM_DISPLAYFREQUENCY) ? static_cast<int>(dm->dmDisplayFrequency) : 0;
  // Only a mode the display really offers, in the size asked for: else nothing changes.
  SDL_DisplayMode got{};
  if (!SDL_GetClosestDisplayMode(0, &want, &got) || got.w != want.w || got.h != want.h)
    return DISP_CHANGE_BADMODE;
  if (bpp && static_cast<int>(SDL_BYTESPERPIXEL(got.format)) * 8 != bpp && static_cast<int>(SDL_BITSPERPIXEL(got.format)) != bpp)
    return DISP_CHANGE_BADMODE;
  if (flags & CDS_TEST) return DISP_CHANGE_SUCCESSFUL;
  mode = got;
  mode_set = true;
  for (HWND w : windows) apply_mode(w);
  return DISP_CHANGE_SUCCESSFUL;
}
