// The engine-wide variables with their initial values and setters, and the engine's message procedure.
#include "Quarvex/records.h"

#include <stddef.h>

#include "Modules/Base/log.h"

namespace {

// The variable list expands to TYPE NAME = {...}, a form that cannot spell an array type such as
// double[4] directly, so array variables need a typedef name. Element type and length must match
// the extern declarations in records.h.
typedef double plane_t[4];
typedef uint32_t frame_buffer_textures_t[8];

// Sets VAR to INITIAL; arrays element by element.
template <class T>
void reset_to(T& var, const T& initial) {
  // Plain assignment serves the scalars and small structs such as _QVX_VECTOR.
  var = initial;
}
// Arrays cannot be assigned, so overload resolution prefers this more specialised form for them; N
// is deduced from both arguments, which must therefore agree in length.
template <class T, size_t N>
void reset_to(T (&var)[N], const T (&initial)[N]) {
  for (size_t i = 0; i < N; i++) var[i] = initial[i];
}

}  // namespace

// Every engine-wide variable with its initial value, one row each. The definitions and
// qvx_reset_globals are both made from this list, so each value is written once.
#define VYR_ENGINE_VARIABLES(X)                     \
  X(_QVX_VECTOR, CAMPOSITION, 0, 0, 0)              \
  X(_QVX_VECTOR, CAMTARGET, 0, 0, 0)                \
  X(float, _QVX_XSCALE, 1.0f)                       \
  X(float, _QVX_YSCALE, 1.0f)                       \
  X(float, _QVX_ZSCALE, 1.0f)                       \
  X(float, _QVX_GSCALE, 1.0f)                       \
  X(uint8_t, _QVX_CLIP_PLANE, 0)                    \
  X(plane_t, PLANE, 0, 0, 0, 0)                     \
  X(float, _QVX_AMBIENT_R, 1.0f)                    \
  X(float, _QVX_AMBIENT_G, 1.0f)                    \
  X(float, _QVX_AMBIENT_B, 1.0f)                    \
  X(float, _QVX_IAMBIENT_R, 1.0f)                   \
  X(float, _QVX_IAMBIENT_G, 1.0f)                   \
  X(float, _QVX_IAMBIENT_B, 1.0f)                   \
  X(float, _QVX_MOVE_X, 0)                          \
  X(float, _QVX_MOVE_Y, 0)                          \
  X(float, _QVX_MOVE_Z, 0)                          \
  X(int32_t, _QVX_RENDERED_FACE, 0)                 \
  X(int32_t, _QVX_RENDERED_OBJ, 0)                  \
  X(int32_t, _QVX_RENDERED_PARTICLE, 0)             \
  X(uint8_t, _QVX_ANISO, 1)                         \
  X(int32_t, _QVX_FLARE_INTERNAL, 5)                \
  X(float, _QVX_INFINITY, 0)                        \
  X(int32_t, _QVX_FBSIZE, 512)                      \
  X(int32_t, _QVX_GLOWSIZE, 8)                      \
  X(frame_buffer_textures_t, _QVX_FRAME_BUFFER_TEXTURE, 0, 0, 0, 0, 0, 0, 0, 0) \
  X(int32_t, _QVX_GLOW_TEXTURE, 0)                  \
  X(uint8_t, SHOWSELECTION, 1)                      \
  X(int32_t, MOUSEX, 0)                             \
  X(int32_t, MOUSEY, 0)                             \
  X(uint8_t, VERSIONA, 0)                           \
  X(uint8_t, VERSIONB, 11)

// The variadic part keeps the commas of multi-value initialisers: the CAMPOSITION row becomes
// _QVX_VECTOR CAMPOSITION = {0, 0, 0};
#define VYR_DEFINE_VARIABLE(TYPE, NAME, ...) TYPE NAME = {__VA_ARGS__};
// All initialisers are constants, so the variables hold their values before any dynamic
// initialisation runs.
VYR_ENGINE_VARIABLES(VYR_DEFINE_VARIABLE)
#undef VYR_DEFINE_VARIABLE

void qvx_reset_globals() {
// The braces give each row its own scope, so every row can reuse the name initial.
#define VYR_RESET_VARIABLE(TYPE, NAME, ...)      \
  {                                              \
    static const TYPE initial = {__VA_ARGS__};   \
    reset_to(NAME, initial);                     \
  }
  // Only listed variables are reset: texture names go back to 0 without the GL textures being
  // deleted, and qvx_fb_tex_width and the particle generator keep their state.
  VYR_ENGINE_VARIABLES(VYR_RESET_VARIABLE)
#undef VYR_RESET_VARIABLE
}

// Values are stored unclamped and stay until the next call or reset.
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

// Replaces the previous offset rather than adding to it: two calls with (1, 0, 0) leave X at 1.
void _QVX_MOVE(float X, float Y, float Z) {
  _QVX_MOVE_X = X;
  _QVX_MOVE_Y = Y;
  _QVX_MOVE_Z = Z;
}

namespace _Quarvex {
// Control returns to the caller, so one that cannot continue must return itself, as _QVX_FLAREMAP
// does without a camera.
void MSGBOX(const std::string& str) { LOG(str); }
}  // namespace _Quarvex
