// The web side's part of a window record (window_table.h): nothing, since every window is the page's
// one canvas (WEB_CANVAS, web_window.h).
#pragma once

struct window_side {};
