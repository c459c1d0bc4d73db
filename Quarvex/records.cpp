// The engine-wide variables with their initial values and setters, and the engine's message procedure.
#include "Quarvex/records.h"

#include "Modules/Base/log.h"

_QVX_VECTOR CAMPOSITION = {0, 0, 0};
_QVX_VECTOR CAMTARGET = {0, 0, 0};
float _QVX_XSCALE = 1.0f, _QVX_YSCALE = 1.0f, _QVX_ZSCALE = 1.0f;
float _QVX_GSCALE = 1.0f;
uint8_t _QVX_CLIP_PLANE = 0;
double PLANE[4] = {0, 0, 0, 0};
float _QVX_AMBIENT_R = 1.0f, _QVX_AMBIENT_G = 1.0f, _QVX_AMBIENT_B = 1.0f;
float _QVX_IAMBIENT_R = 1.0f, _QVX_IAMBIENT_G = 1.0f, _QVX_IAMBIENT_B = 1.0f;
float _QVX_MOVE_X = 0, _QVX_MOVE_Y = 0, _QVX_MOVE_Z = 0;
int32_t _QVX_RENDERED_FACE = 0;
int32_t _QVX_RENDERED_OBJ = 0;
int32_t _QVX_RENDERED_PARTICLE = 0;
uint8_t _QVX_ANISO = 1;
int32_t _QVX_FLARE_INTERNAL = 5;
float _QVX_INFINITY = 0;
int32_t _QVX_FBSIZE = 512;
int32_t _QVX_GLOWSIZE = 8;
uint32_t _QVX_FRAME_BUFFER_TEXTURE[8] = {0, 0, 0, 0, 0, 0, 0, 0};
int32_t _QVX_GLOW_TEXTURE = 0;
uint8_t SHOWSELECTION = 1;
int32_t MOUSEX = 0, MOUSEY = 0;
uint8_t VERSIONA = 0, VERSIONB = 11;

void qvx_reset_globals() {
  CAMPOSITION = {0, 0, 0};
  CAMTARGET = {0, 0, 0};
  _QVX_XSCALE = _QVX_YSCALE = _QVX_ZSCALE = 1.0f;
  _QVX_GSCALE = 1.0f;
  _QVX_CLIP_PLANE = 0;
  for (double& p : PLANE) p = 0;
  _QVX_AMBIENT_R = _QVX_AMBIENT_G = _QVX_AMBIENT_B = 1.0f;
  _QVX_IAMBIENT_R = _QVX_IAMBIENT_G = _QVX_IAMBIENT_B = 1.0f;
  _QVX_MOVE_X = _QVX_MOVE_Y = _QVX_MOVE_Z = 0;
  _QVX_RENDERED_FACE = 0;
  _QVX_RENDERED_OBJ = 0;
  _QVX_RENDERED_PARTICLE = 0;
  _QVX_ANISO = 1;
  _QVX_FLARE_INTERNAL = 5;
  _QVX_INFINITY = 0;
  _QVX_FBSIZE = 512;
  _QVX_GLOWSIZE = 8;
  for (uint32_t& t : _QVX_FRAME_BUFFER_TEXTURE) t = 0;
  _QVX_GLOW_TEXTURE = 0;
  SHOWSELECTION = 1;
  MOUSEX = MOUSEY = 0;
  VERSIONA = 0;
  VERSIONB = 11;
}

void _QVX_AMBIENT(float R, float G, float B) {
  _QVX_AMBIENT_R = R;
  _QVX_AMBIENT_G = G;
  _QVX_AMBIENT_B = B;
}

void _QVX_IAMBIENT(float R, float G, float B) {
  _QVX_IAMBIENT_R = R;
  _QVX_IAMBIENT_G = G;
  _QVX_IAMBIENT_B = B;
}

void _QVX_MOVE(float X, float Y, float Z) {
  _QVX_MOVE_X = X;
  _QVX_MOVE_Y = Y;
  _QVX_MOVE_Z = Z;
}

namespace _Quarvex {
void MSGBOX(const std::string& str) { LOG(str); }
}  // namespace _Quarvex
