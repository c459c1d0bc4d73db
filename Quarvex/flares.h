// Flares: glowing billboards whose brightness follows how much of their source is visible. Every object
// whose material has FLARESIZE > 0 is a flare: a probe point is drawn at its position in the material's
// ambient colour, the other visible objects are drawn over it in black, and the colour read back around
// the probe becomes the object's TEMPCOLOR, which tints an additive camera-facing billboard.
// Order within a frame: clear, _QVX_FLAREMAP, clear, the scene pass, _QVX_RENDERFLARES.
#pragma once
#include <stdint.h>

#include "Quarvex/records.h"

// Measures every flare of SCENE at FRAME into TEMPCOLOR (per-channel maximum of the 3 x 3 pixels around
// the probe; black when the probe lies outside the viewport or behind the camera) and hides the flare
// objects. Draws into the colour buffer: the caller clears it before and after.
void _QVX_FLAREMAP(_QVX_SCENE& SCENE, float FRAME);
// Draws object OBJNUM in opaque black from client memory, moved by its position track only.
void _QVX_RENDEROBJECTFLAREMAP(_QVX_SCENE& SCENE, int32_t OBJNUM, float FRAME);
// Adds the billboards of all flares with their TEMPCOLOR, facing the camera of the last camera
// evaluation; none when the view direction is parallel to the y axis.
void _QVX_RENDERFLARES(_QVX_SCENE& SCENE, float FRAME);
