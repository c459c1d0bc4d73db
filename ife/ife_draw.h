// Animating and drawing a loaded interface, and releasing it.
#pragma once
#include <stdint.h>

#include "ife/ife_type.h"

// Interpolates from A to B at the fraction T (0 to 1) by MODE: 0 linear, 1 ease-out
// (A + (B - A) sin(T pi/2)), 2 ease-in (A + (B - A) (1 - cos(T pi/2))); any other mode is linear.
float ife_ease(uint8_t MODE, float A, float B, float T);

// Draws every layer of INTERFACE at TIME (in the keys' FRAME units), first layer first, each as one
// rectangle in the 1024 x 768 overlay space mapped onto the whole viewport. Leaves lighting, depth
// test, fog and face culling disabled, the model-view matrix and its stack as the caller left them,
// the matrix mode GL_MODELVIEW, the last layer's overlay projection, an identity texture matrix, and the
// last layer's blending, texturing and colour. Layers without keys are skipped. Needs the GL context.
void ife_draw(const ife_interface& INTERFACE, float TIME);

// Releases the textures and blocks of INTERFACE and leaves it empty.
void ife_free(ife_interface& INTERFACE);
