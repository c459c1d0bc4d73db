/*
 * Reads and writes single corners of an object's face and neighbour records, wrapping INDEX mod 3
 * so that stepping on from corner 2 (INDEX 3) gives corner 0.
 */
#include "Quarvex/vector_math.h"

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
  // The non-const face_corner returns a reference, so this assignment changes the stored record
  // itself.
  face_corner(OBJ.NEIGHBOUR[FACENUM], INDEX % 3) = VALUE;
}
