// The X visual of a pixel format, for the window part of the Win32 subset on X11.
#pragma once
#include <windows.h>

// The id of an X visual of the default screen whose GL buffers are exactly those of P (colour, alpha,
// depth, stencil, double buffering, stereo, accumulation or none); 0 when there is none or no X display.
unsigned long x11_exact_visual(const PIXELFORMATDESCRIPTOR& p);
