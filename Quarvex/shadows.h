// Stencil shadows from one point light: faces classified as lit or unlit, silhouette edges found through
// the neighbour table, each silhouette edge extruded away from the light into a quad, and the quads
// counted into the stencil buffer (depth-pass, two culled passes). Beside it a scene pass that draws
// shadow-receiving objects with their diffuse and specular colours dimmed by the scene's SHADOWVALUE.
// The caller composes the two: it sets the stencil test that selects the shadowed pixels between
// _QVX_RENDERSTENCIL and the pass it wants restricted.
#pragma once
#include <stdint.h>

#include "Quarvex/records.h"

// LIGHTVISIBLE[f] := the light at LIGHTPOSITION sees the counter-clockwise side of face f, the object
// being moved by POSITION. A face edge-on to the light is unlit.
void _QVX_FACE_VISIBLE(_QVX_OBJECT& OBJ, _QVX_VECTOR LIGHTPOSITION, _QVX_VECTOR POSITION);
// CONTOUR[3f + k] := edge k of a lit face f borders an unlit face or no face.
void _QVX_SCAN_CONTOUR(_QVX_OBJECT& OBJ);
// Appends one quad per silhouette edge (face order, then edge order) to SCENE's VOLUMEARRAY, extruded
// by _QVX_INFINITY away from the light; VOLUMEARRAYLENGTH counts them. Quads past the room the scene's
// faces give are not written.
void _QVX_CALC_VOLUME(_QVX_SCENE& SCENE, _QVX_OBJECT& OBJ, _QVX_VECTOR LIGHTPOSITION, _QVX_VECTOR POSITION);
// Counts the volumes of every visible shadow-casting object into the stencil buffer with the current
// camera: front faces increment, back faces decrement, so a non-zero value marks a shadowed pixel. Does
// not clear the stencil buffer; leaves the stencil test on with GL_ALWAYS, lighting and blending off.
void _QVX_RENDERSTENCIL(_QVX_SCENE& SCENE, _QVX_VECTOR LIGHTPOSITION, float FRAME);
// Draws object OBJNUM from its client-side arrays; a RECEIVESHADOW object gets SHADOWVALUE times its
// diffuse and specular colours.
void _QVX_RENDEROBJECTSHADOW(_QVX_SCENE& SCENE, int32_t OBJNUM, float FRAME);
// A whole scene pass (camera with the global scale, lights, all passes) drawing every object with
// _QVX_RENDEROBJECTSHADOW.
void _QVX_RENDERSCENEANIMSHADOW(_QVX_SCENE& SCENE, float FRAME);
