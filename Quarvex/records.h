// The engine's data model: the scene records, their parts and the engine-wide variables.
// Records are plain structs with fields in the engine's order and fixed widths. Booleans are one byte
// (0 false, anything else true) because the scene reader copies raw file bytes into them; names are the
// 256-byte length-prefixed `shortstring`; arrays are pointers sized by the count field beside them.
#pragma once
#include <math.h>
#include <stdint.h>

#include <string>

// The scene field INFINITY shares its name with the C library's macro: the macro is dropped here, after
// <math.h> has defined it once, so the field keeps the engine's name. Code that needs an infinite float
// uses HUGE_VALF.
#undef INFINITY

#include "Modules/Base/shortstring.h"

struct _QVX_VECTOR {
  float X, Y, Z;
};

struct _QVX_RGB {
  float R, G, B;
};

struct _QVX_RGBA {
  float R, G, B, A;
};

struct _QVX_FOGPARAM {
  float DENSITY;   // density of the exponential modes
  float FOGSTART;  // start distance of linear fog
  float FOGEND;    // end distance of linear fog
};

typedef float _QVX_MATRIX[4][4];

// A triangle (vertex indices); also three face indices (neighbours) or three volume-vertex indices.
struct _QVX_FACE {
  int32_t A, B, C;
};

struct _QVX_TEXTCOORD {
  float U, V;
};

struct _QVX_KEYVECTOR {
  int32_t KEY;  // frame number
  float X, Y, Z;
};

struct _QVX_KEYQUAT {
  int32_t KEY;  // frame number
  float X, Y, Z, W;
};

struct _QVX_PLANE {
  float A, B, C, D;
};

// Particle emitter settings embedded in every object.
struct _QVX_PARTICLEDATA {
  uint8_t ENABLED;
  _QVX_VECTOR DELTAVECTOR;
  _QVX_VECTOR DELTAVECTORSPREAD;
  _QVX_RGB COLOR;
  _QVX_RGB COLORSPREAD;
  uint8_t COLORATTRIB;  // 1 colour follows strength, 2 size follows strength, 4/8 the same for the spent part
  float POWER;
  float DELTAPOWER;
  int32_t NEWPARTICLE;
  shortstring TEXTURENAME;
  int32_t TEXTURE;  // GL texture name of the loaded particle texture
  float SIZE;
};

// One live particle of a scene's pool.
struct _QVX_PARTICLE {
  uint8_t DELETED;
  _QVX_VECTOR POS;
  _QVX_RGB COLOR;
  _QVX_VECTOR DELTAVECTOR;
  uint8_t COLORATTRIB;
  float POWER;
  float DELTAPOWER;
  int32_t SOURCE;  // index of the emitting object
};

struct _QVX_OBJECT {
  uint8_t RENDERMODE;  // 1 = the triangle strip in the two client-array paths, else the triangle list
  uint8_t NORMALS;
  uint8_t TEXTURE;
  uint8_t COLOR;
  uint8_t VISIBLE;
  shortstring NAME;
  int32_t VERTICES;
  int32_t FACES;
  int32_t MATERIAL;  // index into the scene's MATERIAL array
  int32_t POSKEYS;
  int32_t ROTKEYS;
  int32_t SCALEKEYS;
  int32_t STRIPLENGTH;
  uint8_t BACKFACECULL;
  int32_t PASSNO;
  uint8_t LOD;  // 0 always drawn, 1 drawn within DRAWDISTANCE, else never
  int32_t FACEVBO;
  int32_t VERTEXVBO;
  int32_t NORMALVBO;
  int32_t UVWVBO;
  _QVX_MATRIX INITMATRIX;
  _QVX_VECTOR POS;
  _QVX_RGB TEMPCOLOR;
  _QVX_PARTICLEDATA PARTICLE;
  uint8_t SELECTED;
  uint8_t PICKED;
  _QVX_VECTOR STATICROTATE;  // degrees about POS: x, then y, then z
  _QVX_VECTOR UVDELTA;
  uint16_t* STRIP;             // STRIPLENGTH
  _QVX_FACE* FACE;             // FACES
  _QVX_FACE* ORIG_FACE;        // FACES, numbering of the scene file
  _QVX_VECTOR* VERTEX;         // VERTICES
  _QVX_RGB* CVERTEX;           // VERTICES, when COLOR
  _QVX_TEXTCOORD* TEXCOORD;    // VERTICES, when TEXTURE
  _QVX_VECTOR* VERTEXNORMAL;   // VERTICES, when NORMALS
  _QVX_VECTOR* FACENORMAL;     // FACES
  _QVX_KEYVECTOR* POSITION;    // POSKEYS
  _QVX_KEYQUAT* ROTATE;        // ROTKEYS
  _QVX_KEYVECTOR* SCALE;       // SCALEKEYS
  _QVX_PLANE* PLANE;           // FACES
  _QVX_FACE* NEIGHBOUR;        // FACES; face sharing edge k, -1 for none
  uint8_t* LIGHTVISIBLE;       // FACES
  uint8_t* CONTOUR;            // 3 * FACES
  _QVX_VECTOR* FACECENTER;     // FACES
  uint8_t CASTSHADOW;
  uint8_t RECEIVESHADOW;
  uint8_t USEFOG;
  uint8_t FOGMODE;  // 0 linear, 1 exponential, 2 squared exponential
  _QVX_FOGPARAM FOGPARAM;
  _QVX_RGBA FOGCOLOR;
};

struct _QVX_MATERIAL {
  shortstring NAME;
  shortstring TEXTNAME;
  float TRANSPARENCY;
  int32_t TEXTURE;  // GL texture name from the texture manager
  float UTILE;
  float VTILE;
  uint8_t TEXTURETYPE;  // bits per pixel of the loaded image; 24 until loaded
  uint8_t TEXTURED;
  _QVX_RGB AMBIENT;
  _QVX_RGB DIFFUSE;
  _QVX_RGB SPECULAR;
  int32_t SHINE;
  shortstring ENVTEXTNAME;
  uint8_t ENVMAP;
  int32_t ENVTEXTURE;
  int32_t MAGTYPE;  // 0 nearest, 1 linear, 2 mipmap nearest, 3 mipmap linear
  uint8_t RECEIVELIGHT;
  float ALPHATEST;
  uint8_t DEPTHTEST;    // 0 rw, 1 read, 2 write, 3 none
  uint8_t BLEND;        // 0 off, 1 additive, 2 alpha, 3 inverse alpha, 4 colour
  uint8_t TEXTUREWRAP;  // 1 clamp, else repeat
  float CONSTANTALPHA;
  float FLARESIZE;
  uint8_t SELECTED;
  uint8_t DEPTHMODE;  // 0 less, 1 lequal, 2 equal, 3 greater, 4 gequal, else less
  _QVX_RGB ENVMAPCOLOR;
  float ENVMAPALPHA;
  uint8_t ENVMODE;
};

struct _QVX_LIGHT {
  shortstring NAME;
  _QVX_VECTOR POS;
  int32_t POSKEYS;
  _QVX_RGB AMBIENT;
  _QVX_RGB DIFFUSE;
  _QVX_RGB SPECULAR;
  uint8_t ENABLED;
  _QVX_KEYVECTOR* POSITION;  // POSKEYS, absolute positions
};

struct _QVX_SCENE {
  int32_t NUMOFCHUNKS;
  uint8_t MAJORVERSION;
  uint8_t MINORVERSION;
  shortstring NAME;
  int32_t FRAMES;
  int32_t MATERIALS;
  int32_t OBJECTS;
  int32_t MAXPASS;
  float CAMFOV;  // radians
  float CAMNEAR;
  float CAMFAR;
  int32_t CAMPOSKEYS;
  int32_t CAMTARGETKEYS;
  int32_t MAXFACES;
  int32_t VOLUMEARRAYLENGTH;
  _QVX_MATERIAL* MATERIAL;       // MATERIALS
  _QVX_OBJECT* OBJ;              // OBJECTS
  _QVX_KEYVECTOR* CAMPOSITION;   // CAMPOSKEYS
  _QVX_KEYVECTOR* CAMTARGET;     // CAMTARGETKEYS
  _QVX_VECTOR* CAMPOSEASE;       // CAMPOSKEYS
  _QVX_VECTOR* CAMTARGETEASE;    // CAMTARGETKEYS
  _QVX_PARTICLE* PARTICLE;       // PARTICLES
  _QVX_VECTOR* VOLUMEARRAY;      // 12 per triangle of the scene
  _QVX_FACE* VOLUMEARRAYINDEX;   // 6 per triangle of the scene
  _QVX_LIGHT LIGHT[8];
  uint8_t* MAINDATA;
  int32_t MAINDATASIZE;
  int32_t PARTICLES;
  float DRAWDISTANCE;
  float INFINITY;  // shadow-volume extrusion length
  float SHADOWVALUE;
};

// The element records are read from files as raw bytes: their sizes are fixed.
static_assert(sizeof(_QVX_VECTOR) == 12, "vector");
static_assert(sizeof(_QVX_RGB) == 12, "rgb");
static_assert(sizeof(_QVX_RGBA) == 16, "rgba");
static_assert(sizeof(_QVX_FOGPARAM) == 12, "fog parameters");
static_assert(sizeof(_QVX_MATRIX) == 64, "matrix");
static_assert(sizeof(_QVX_FACE) == 12, "face");
static_assert(sizeof(_QVX_TEXTCOORD) == 8, "texture coordinate");
static_assert(sizeof(_QVX_KEYVECTOR) == 16, "vector key");
static_assert(sizeof(_QVX_KEYQUAT) == 20, "quaternion key");
static_assert(sizeof(_QVX_PLANE) == 16, "plane");

// Engine-wide variables (initial values in records.cpp).
extern _QVX_VECTOR CAMPOSITION;  // camera eye of the last scene pass
extern _QVX_VECTOR CAMTARGET;    // camera target of the last scene pass
extern float _QVX_XSCALE, _QVX_YSCALE, _QVX_ZSCALE;
extern float _QVX_GSCALE;
extern uint8_t _QVX_CLIP_PLANE;
extern double PLANE[4];
extern float _QVX_AMBIENT_R, _QVX_AMBIENT_G, _QVX_AMBIENT_B;
extern float _QVX_IAMBIENT_R, _QVX_IAMBIENT_G, _QVX_IAMBIENT_B;
extern float _QVX_MOVE_X, _QVX_MOVE_Y, _QVX_MOVE_Z;
extern int32_t _QVX_RENDERED_FACE;
extern int32_t _QVX_RENDERED_OBJ;
extern int32_t _QVX_RENDERED_PARTICLE;
// Adds N to one of the statistics counters above. They run for the whole program: the sum is taken
// unsigned, so a counter wraps round instead of overflowing.
inline void qvx_count(int32_t& counter, int32_t n) {
  counter = static_cast<int32_t>(static_cast<uint32_t>(counter) + static_cast<uint32_t>(n));
}
extern uint8_t _QVX_ANISO;
extern int32_t _QVX_FLARE_INTERNAL;
extern float _QVX_INFINITY;
extern int32_t _QVX_FBSIZE;
extern int32_t _QVX_GLOWSIZE;
extern uint32_t _QVX_FRAME_BUFFER_TEXTURE[8];
extern int32_t _QVX_GLOW_TEXTURE;
extern uint8_t SHOWSELECTION;
extern int32_t MOUSEX, MOUSEY;
extern uint8_t VERSIONA, VERSIONB;

// Puts every engine-wide variable back to its initial value. The program never needs it (the variables
// start at these values); tests use it to begin each case from the engine's start state.
void qvx_reset_globals();

// Set the engine-wide levels above; they are only stored.
void _QVX_AMBIENT(float R, float G, float B);
void _QVX_IAMBIENT(float R, float G, float B);
void _QVX_MOVE(float X, float Y, float Z);

namespace _Quarvex {
// The engine's message procedure: writes STR as one log line and goes on (unlike the bindings' fatal
// MSGBOX).
void MSGBOX(const std::string& str);
}  // namespace _Quarvex
