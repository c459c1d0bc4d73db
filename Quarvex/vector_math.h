// Vector operations and the face and neighbour accessors of an object.
#pragma once
#include <stdint.h>

#include "Quarvex/records.h"

// Arguments by value, so a result may be written over an argument. Components are computed in double
// and rounded to float.
void VECTOR_CLEAR(_QVX_VECTOR& V);
_QVX_VECTOR VECTOR_ADD(_QVX_VECTOR A, _QVX_VECTOR B);
_QVX_VECTOR VECTOR_SUB(_QVX_VECTOR A, _QVX_VECTOR B);
_QVX_VECTOR VECTOR_SCALE(_QVX_VECTOR V, float S);
_QVX_VECTOR VECTOR_CROSS(_QVX_VECTOR A, _QVX_VECTOR B);
float VECTOR_LENGTH(_QVX_VECTOR V);
// V / |V|; (0, 0, 0) when the length is exactly 0.
_QVX_VECTOR VECTOR_NORMALIZE(_QVX_VECTOR V);

// Corner INDEX mod 3 of ORIG_FACE[FACENUM] (INDEX >= 0).
int32_t _QVX_GETFACEINDEX(const _QVX_OBJECT& OBJ, int32_t FACENUM, int32_t INDEX);
// The same from FACE[FACENUM].
int32_t _QVX_GETFACEINDEX2(const _QVX_OBJECT& OBJ, int32_t FACENUM, int32_t INDEX);
// NEIGHBOUR[FACENUM] entry INDEX mod 3, and its setter.
int32_t _QVX_GETNEIGHBOURINDEX(const _QVX_OBJECT& OBJ, int32_t FACENUM, int32_t INDEX);
void _QVX_SETNEIGHBOURINDEX(_QVX_OBJECT& OBJ, int32_t FACENUM, int32_t INDEX, int32_t VALUE);

// Corner K (0..2) of a face record.
inline int32_t& face_corner(_QVX_FACE& f, int k) { return k == 0 ? f.A : (k == 1 ? f.B : f.C); }
inline int32_t face_corner(const _QVX_FACE& f, int k) { return k == 0 ? f.A : (k == 1 ? f.B : f.C); }
