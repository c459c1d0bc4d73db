// The frame buffer: clearing it, and copies of it into textures: eight 800 x 600 frame-buffer textures
// (slot 0 is the one overlays named "RT" and materials named "$framebuffer$.jpg" show) and a small glow
// texture taken from the lower left corner of the picture. The texture names live in _QVX_FRAME_BUFFER_TEXTURE and
// _QVX_GLOW_TEXTURE (Quarvex/records.h).
#pragma once
#include <stdint.h>

// Clears colour (to black, alpha 0), depth and stencil.
void _QVX_CLEAR();

// Creates the eight frame-buffer textures. Needs the current GL context.
void _QVX_INITFRAMEBUFFER();
// Copies the 800 x 600 picture at the read buffer's lower left corner into slot I (0 to 7).
void _QVX_GETFRAMEBUFFER(int32_t I);
// Copies a 512 x 512 square of depth values into slot I, which becomes a depth texture.
void _QVX_GETDEPTHBUFFER(int32_t I);
// Creates the glow texture, _QVX_GLOWSIZE pixels square.
void _QVX_INITGLOW();
// Copies the _QVX_GLOWSIZE square at the lower left corner into the glow texture.
void _QVX_GETGLOW();

// Size of the frame-buffer textures in texels. 800 x 600 where the GL takes sizes that are not powers
// of two; else 1024 x 1024 with the picture in the lower left 800 x 600 texels, and the coordinates
// that cover the picture are (0, 0) to (qvx_fb_tex_u, qvx_fb_tex_v).
extern int32_t qvx_fb_tex_width;
extern int32_t qvx_fb_tex_height;
extern float qvx_fb_tex_u;
extern float qvx_fb_tex_v;
