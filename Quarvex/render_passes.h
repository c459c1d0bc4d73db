// The scene passes: a whole scene at a frame, objects grouped by ascending pass number, with the camera,
// the eight lights and each object's material render state.
//
// The GL state each pass leaves for what follows. A scene without both camera tracks draws nothing and
// changes nothing (the pick pass still enters and leaves selection mode).
// - _QVX_RENDERSCENEANIM, _QVX_RENDERSCENEANIMX: depth test on, the model-view matrix selected under
//   the camera, the scene's lights set, alpha test and clip plane 0 off, depth writes on; blending,
//   depth function, texturing, culling and lighting as the last object's material left them.
// - _QVX_RENDERSCENEANIM_LIT: the same, the clip plane untouched.
// - _QVX_RENDERSCENEANIMPICK: render mode back to GL_RENDER, the pick matrix left on the projection,
//   all eight lights off, alpha test off, depth writes on.
// - _QVX_RENDERSCENEANIM_MIRROR: blending off, the whole camera and what is left of the mirror scale on
//   the projection (a floor mirror (1, 1, -1) is undone), the ambient level back at 1, the mirror
//   object's material state.
#pragma once
#include <stdint.h>

#include <string>

#include "Quarvex/records.h"

// The main pass: camera of SCENE at FRAME with the world-axis scale, clip plane, lights, objects.
void _QVX_RENDERSCENEANIM(_QVX_SCENE& SCENE, float FRAME);
// The main pass with the camera and lens of SCENE2 at FRAME2 and the lights and objects of SCENE at
// FRAME.
void _QVX_RENDERSCENEANIMX(_QVX_SCENE& SCENE, _QVX_SCENE& SCENE2, float FRAME, float FRAME2);
// The selection pass: global scale on the projection, white wireframes over selected objects first.
void _QVX_RENDERSCENEANIM_LIT(_QVX_SCENE& SCENE, float FRAME);
// The pick pass: draws in selection mode around (MOUSEX, 479 - MOUSEY) and returns the object index + 1
// of the nearest object hit there, 0 for none.
int32_t _QVX_RENDERSCENEANIMPICK(_QVX_SCENE& SCENE, float FRAME);
// The mirror pass: the scene mirrored by the scale (MIRRORX, MIRRORY, MIRRORZ), then the mirror object
// added over it, then the scene itself. Works on a copy of the record; the arrays are the caller's.
void _QVX_RENDERSCENEANIM_MIRROR(_QVX_SCENE SCENE, float FRAME, float MIRRORX, float MIRRORY,
                                 float MIRRORZ, float MIRROREDLEVEL, int32_t MIRROROBJECT);

// Pieces the scene passes share with the shadow pass.
// The scene's eight lights on GL_LIGHT0..7 at FRAME: positional, no spot, placed by the current
// model-view matrix; disabled lights switched off.
void qvx_set_lights(const _QVX_SCENE& SCENE, float FRAME);
// Draws the visible objects grouped by ascending pass number 0..MAXPASS (index order within a pass),
// each after all four material steps (alpha test, blending, depth, depth function), with DRAW.
typedef void (*qvx_object_drawer)(_QVX_SCENE& SCENE, int32_t OBJNUM, float FRAME);
void qvx_pass_loop(_QVX_SCENE& SCENE, float FRAME, qvx_object_drawer DRAW);
