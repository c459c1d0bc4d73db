#include "Quarvex/vector_math.h"

#include <math.h>

void VECTOR_CLEAR(_QVX_VECTOR& V) { V = {0, 0, 0}; }

_QVX_VECTOR VECTOR_ADD(_QVX_VECTOR A, _QVX_VECTOR B) {
  return {float(double(A.X) + B.X), float(double(A.Y) + B.Y), float(double(A.Z) + B.Z)};
}

_QVX_VECTOR VECTOR_SUB(_QVX_VECTOR A, _QVX_VECTOR B) {
  return {float(double(A.X) - B.X), float(double(A.Y) - B.Y), float(double(A.Z) - B.Z)};
}

_QVX_VECTOR VECTOR_SCALE(_QVX_VECTOR V, float S) {
  return {float(double(S) * V.X), float(double(S) * V.Y), float(double(S) * V.Z)};
}

_QVX_VECTOR VECTOR_CROSS(_QVX_VECTOR A, _QVX_VECTOR B) {
  return {float(double(A.Y) * B.Z - double(A.Z) * B.Y), float(double(A.Z) * B.X - double(A.X) * B.Z),
          float(double(A.X) * B.Y - double(A.Y) * B.X)};
}

float VECTOR_LENGTH(_QVX_VECTOR V) {
  return float(sqrt(double(V.X) * V.X + double(V.Y) * V.Y + double(V.Z) * V.Z));
}

_QVX_VECTOR VECTOR_NORMALIZE(_QVX_VECTOR V) {
  float len = VECTOR_LENGTH(V);
  if (len == 0.0f) return {0, 0, 0};
  return {float(double(V.X) / len), float(double(V.Y) / len), float(double(V.Z) / len)};
}

int32_t _QVX_GETFACEINDEX(const _QVX_OBJECT& OBJ, int32_t FACENUM, int32_t INDEX) {
  return face_corner(OBJ.ORIG_FACE[FACENUM], INDEX % 3);
}

int32_t _QVX_GETFACEINDEX2(const _QVX_OBJECT& OBJ, int32_t FACENUM, int32_t INDEX) {
  return face_corner(OBJ.FACE[FACENUM], INDEX % 3);
}

int32_t _QVX_GETNEIGHBOURINDEX(const _QVX_OBJECT& OBJ, int32_t FACENUM, int32_t INDEX) {
  return face_corner(OBJ.NEIGHBOUR[FACENUM], INDEX % 3);
}

void _QVX_SETNEIGHBOURINDEX(_QVX_OBJECT& OBJ, int32_t FACENUM, int32_t INDEX, int32_t VALUE) {
  face_corner(OBJ.NEIGHBOUR[FACENUM], INDEX % 3) = VALUE;
}
