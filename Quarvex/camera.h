// The camera: the set-up the scene passes share (camera and lens of a scene at a frame, with the
// engine's axis or global scale) and the two stand-alone camera operations. The tracks it evaluates are
// in tracks.h.
#pragma once
#include "Quarvex/records.h"

// Whether SCENE has a camera to draw from: a key in both camera tracks. Every camera user asks this.
inline bool qvx_has_camera(const _QVX_SCENE& s) { return s.CAMPOSKEYS > 0 && s.CAMTARGETKEYS > 0; }
// The log line of a camera user that finds none, in its two spellings: the scene, shadow and flare-map
// passes write the first; the mirror pass and the stand-alone camera operations the second.
extern const char* const qvx_no_camera_pass;
extern const char* const qvx_no_camera_camera;

// The camera set-up the scene passes share; the variant says where the axis or global scale goes.
enum qvx_cam_variant {
  qvx_cam_global_scale = 0,     // _QVX_GSCALE on the projection
  qvx_cam_projection_axis = 1,  // (_QVX_XSCALE, _QVX_YSCALE, _QVX_ZSCALE) on the projection
  qvx_cam_world_axis = 2,       // the axis scale on the model-view matrix after the look-at
};
// Depth test on, texture and projection matrices reset, then qvx_pass_camera_lens. Uses the lens and
// camera tracks of SCENE at FRAME and writes the engine-wide CAMPOSITION and CAMTARGET.
void qvx_pass_camera(const _QVX_SCENE& SCENE, float FRAME, qvx_cam_variant variant);
// The set-up from the perspective on, onto whatever the projection matrix holds (the pick pass puts its
// pick matrix there first). Leaves the model-view matrix selected.
void qvx_pass_camera_lens(const _QVX_SCENE& SCENE, float FRAME, qvx_cam_variant variant);

// Stand-alone camera operations: projection (scaled by 0.00001) times look-at on the projection matrix,
// model-view at identity; they do not write CAMPOSITION or CAMTARGET.
void _QVX_SCENESETCAMANIM(const _QVX_SCENE& SCENE, float FRAME);
void _QVX_SCENESETCAM(const _QVX_SCENE& SCENE, _QVX_VECTOR POSITION, _QVX_VECTOR TARGET);
