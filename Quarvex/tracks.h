// Keyframe tracks: linear for objects and lights, a cubic curve for the camera.
#pragma once
#include <stdint.h>

#include "Quarvex/records.h"

// Linear evaluation of a track of N keys at FRAME, clamped to the first and last key. An empty track
// gives (0, 0, 0).
_QVX_VECTOR qvx_linear_track(const _QVX_KEYVECTOR* k, int32_t n, float FRAME);
// Camera curve through N keys with ease vectors E (cubic Bezier P0, P0 + E0, P1 - E1, P1 per segment),
// clamped like the linear track. Missing ease vectors count as zero; an empty track gives (0, 0, 0).
_QVX_VECTOR qvx_camera_track(const _QVX_KEYVECTOR* k, const _QVX_VECTOR* e, int32_t n, float FRAME);

// Position offset of object OBJNUM at FRAME (callers use it only when its POSKEYS is not 0).
void _QVX_GETOBJECTPOS(_QVX_VECTOR& result, const _QVX_SCENE& SCENE, int32_t OBJNUM, float FRAME);
// Position of light LIGHTNUM (0..7) at FRAME (callers use it only when its POSKEYS > 0).
void _QVX_GETLIGHTPOS(_QVX_VECTOR& result, const _QVX_SCENE& SCENE, int32_t LIGHTNUM, float FRAME);
// Camera eye and target at FRAME, each along its own curve.
void _QVX_GETCAMANIM(_QVX_VECTOR& POSITION, _QVX_VECTOR& TARGET, const _QVX_SCENE& SCENE, float FRAME);
// Fills CAMPOSEASE and CAMTARGETEASE (already allocated, one per key) from the camera keys: one sixth
// of the chord around each key. A track of one key gets a zero ease vector.
void _QVX_CAMEASE(_QVX_SCENE& SCENE);
