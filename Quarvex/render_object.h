// Drawing one object of a scene: the per-material render state that the scene passes apply before each
// object, the object drawer itself and the wireframe drawer that marks selected objects.
#pragma once
#include <stdint.h>

#include "Quarvex/records.h"

// Material render state, first part: alpha test, blending, depth test and depth writes of M.
void qvx_material_state(const _QVX_MATERIAL& M);
// Material render state, last part: the depth function of M's DEPTHMODE (less for unknown codes).
void qvx_material_depth_func(const _QVX_MATERIAL& M);

// Draws object OBJNUM of SCENE at FRAME from its buffer objects, with fog, position track, pivot
// rotation, the distance rule, the material's lighting, texture and colours, and the environment pass.
// Expects projection and camera to be set; an object number outside the scene draws nothing.
void _QVX_RENDEROBJECT(_QVX_SCENE& SCENE, int32_t OBJNUM, float FRAME);

// Draws the edges of every triangle of object OBJNUM as 2-pixel lines in the grey LEVEL, moved by the
// position track only (no pivot rotation).
void _QVX_RENDEROBJECTWIREFRAME(_QVX_SCENE& SCENE, int32_t OBJNUM, float FRAME, float LEVEL);

// Pieces the object drawers share (the shadow variant draws with its own colour and array rules).
// The distance rule: LOD 0 always, LOD 1 within the scene's DRAWDISTANCE of CAMPOSITION, else never.
bool qvx_object_in_range(const _QVX_SCENE& SCENE, const _QVX_OBJECT& o);
// Selects and pushes the model-view matrix, then moves object OBJNUM by its position track at FRAME
// (when it has one). The caller pops. The wireframe and flare-map drawers place objects this way.
void qvx_push_object_offset(const _QVX_SCENE& SCENE, int32_t OBJNUM, float FRAME);
// qvx_push_object_offset, then STATICROTATE about the object's POS. The caller pops.
void qvx_place_object(const _QVX_SCENE& SCENE, int32_t OBJNUM, float FRAME);
// Face culling as object O asks: back faces culled when BACKFACECULL, else none.
void qvx_object_culling(const _QVX_OBJECT& O);
// Lighting on when M receives light, off otherwise.
void qvx_material_lighting(const _QVX_MATERIAL& M);
// Drawing from client arrays reads client memory: unbinds the array and element buffer objects (the
// scene load leaves its last ones bound). Nothing to do without buffer objects.
void qvx_client_memory();
// Draws object O's faces from client memory: its strip when RENDERMODE is 1, else its triangle list.
void qvx_draw_client_faces(const _QVX_OBJECT& O);
// The environment pass, a second sphere-mapped drawing of an object's surface that touches only the
// pixels the first one left: M's environment texture bound, sphere-map coordinates generated, depth
// function EQUAL, blending on, blended by source alpha when BY_ALPHA, else added. The caller draws, then
// qvx_environment_end restores depth function LEQUAL and turns generation and blending off.
void qvx_environment_begin(const _QVX_MATERIAL& M, bool BY_ALPHA);
void qvx_environment_end();
// Texturing of M: its texture bound with its wrap mode (and the driver's largest anisotropy when
// ANISO), or 2D texturing off when M is not textured.
void qvx_material_texture(const _QVX_MATERIAL& M, bool ANISO);
// Scales the current matrix (the texture matrix) by M's tiling; a material showing frame-buffer slot 0
// is scaled further to the part of that texture the picture fills.
void qvx_material_tiling(const _QVX_MATERIAL& M);
// Material colours for front and back faces: ambient, DIM times diffuse and specular (alpha 1); smooth
// shading; shininess.
void qvx_material_colours(const _QVX_MATERIAL& M, float DIM);
