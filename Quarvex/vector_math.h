// Vector operations and the face and neighbour accessors of an object.
#pragma once
#include <math.h>
#include <stdint.h>

#include "Quarvex/records.h"

// Arguments by value, so a result may be written over an argument. Components are computed in double
// and rounded to float. Defined here so the per-face loops of a scene load inline them.
inline void VECTOR_CLEAR(_QVX_VECTOR& V) { V = {0, 0, 0}; }

inline _QVX_VECTOR VECTOR_ADD(_QVX_VECTOR A, _QVX_VECTOR B) {
  return {float(double(A.X) + B.X), float(double(A.Y) + B.Y), float(double(A.Z) + B.Z)};
}

inline _QVX_VECTOR VECTOR_SUB(_QVX_VECTOR A, _QVX_VECTOR B) {
  return {float(double(A.X) - B.X), float(double(A.Y) - B.Y), float(double(A.Z) - B.Z)};
}

inline _QVX_VECTOR VECTOR_SCALE(_QVX_VECTOR V, float S) {
  return {float(double(S) * V.X), float(double(S) * V.Y), float(double(S) * V.Z)};
}

inline _QVX_VECTOR VECTOR_CROSS(_QVX_VECTOR A, _QVX_VECTOR B) {
  return {float(double(A.Y) * B.Z - double(A.Z) * B.Y), float(double(A.Z) * B.X - double(A.X) * B.Z),
          float(double(A.X) * B.Y - double(A.Y) * B.X)};
}

inline float VECTOR_LENGTH(_QVX_VECTOR V) {
  return float(sqrt(double(V.X) * V.X + double(V.Y) * V.Y + double(V.Z) * V.Z));
}

// V / |V|; (0, 0, 0) when the length is exactly 0.
inline _QVX_VECTOR VECTOR_NORMALIZE(_QVX_VECTOR V) {
  float len = VECTOR_LENGTH(V);
  if (len == 0.0f) return {0, 0, 0};
  return {float(double(V.X) / len), float(double(V.Y) / len), float(double(V.Z) / len)};
}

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
