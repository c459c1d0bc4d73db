// The windows of the Win32 subset in a browser: the web side of the window table (window_table.cpp),
// and the display mode. A window is the page's canvas at the window's size; the page scales it to fit
// with black bars. The display mode cannot change in a page: the change reports success and the
// picture keeps its 800x600 pixels.
#include <emscripten/emscripten.h>

#include "web_window.h"

namespace window_table {

// The page is there as soon as the program runs.
bool system_ready() { return true; }

bool system_create(HWND w) {
  emscripten_set_canvas_element_size(WEB_CANVAS, w->w, w->h);
  web::listen_to_page();
  return true;
}

// The canvas stays with the page, showing the last picture.
void system_destroy(HWND w) {}

// The page shows its canvas itself.
void system_show(HWND w) {}

void system_raise(HWND w) {}

// The page hides the pointer over the canvas while the counter is below 0, as Windows does.
void system_hide_cursor(bool hidden) {
  EM_ASM({ var c = document.querySelector("#canvas"); if (c) c.style.cursor = $0 ? "none" : "auto"; }, hidden);
}

}  // namespace window_table

extern "C" LONG ChangeDisplaySettingsA(DEVMODEA* mode, DWORD flags) { return DISP_CHANGE_SUCCESSFUL; }
