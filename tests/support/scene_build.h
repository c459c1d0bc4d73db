// Small scenes built in code for drawing tests and benchmarks: materials, quads and a camera, with the
// buffer objects uploaded the way the scene loader does it.
#pragma once
#include <stdint.h>

#include <string>
#include <vector>

#include "Quarvex/records.h"

struct BuiltScene {
  _QVX_SCENE scene;  // what the engine draws; its arrays point into the members below

  BuiltScene();
  BuiltScene(const BuiltScene&) = delete;
  BuiltScene& operator=(const BuiltScene&) = delete;

  // A material of unlit colour (R, G, B) with alpha 1, tiling 1, depth and blend codes 0.
  static _QVX_MATERIAL material(float r, float g, float b);
  int32_t add_material(const _QVX_MATERIAL& m);

  // A quad of two triangles through the corners P0..P3 (counter-clockwise seen from the front), with
  // the normal N at every corner and texture coordinates (0,0), (1,0), (1,1), (0,1). POS is its centre.
  int32_t add_quad(int32_t material, _QVX_VECTOR p0, _QVX_VECTOR p1, _QVX_VECTOR p2, _QVX_VECTOR p3,
                   _QVX_VECTOR n, int32_t passno = 0);
  // A quad in the plane y = Y facing -y (towards a camera on the -y side), x in [X0, X1], z in [Z0, Z1].
  int32_t add_wall(int32_t material, float x0, float z0, float x1, float z1, float y, int32_t passno = 0);

  // One-key camera tracks from EYE to TARGET and the lens.
  void set_camera(_QVX_VECTOR eye, _QVX_VECTOR target, float fov, float cnear, float cfar);
  // The camera the drawing tests share: eye (0, -10, 0) looking at the origin, 90 degrees, near 1,
  // far 100. On a 640 x 480 viewport a point (x, 0, z) lands on pixel (320 + 24x, 240 + 24z).
  void set_test_camera();

  // Points the scene at its arrays, sets OBJECTS, MATERIALS, MAXPASS (highest PASSNO) and uploads the
  // buffer objects of every object. Needs the current GL context; call once, after the last add.
  void finish();

  _QVX_OBJECT& obj(int32_t i) { return objects[i]; }
  _QVX_MATERIAL& mat(int32_t i) { return materials[i]; }

  std::vector<_QVX_MATERIAL> materials;
  std::vector<_QVX_OBJECT> objects;
  std::vector<std::vector<_QVX_VECTOR>> vertices, normals;
  std::vector<std::vector<_QVX_FACE>> faces;
  std::vector<std::vector<_QVX_TEXTCOORD>> texcoords;
  _QVX_KEYVECTOR cam_eye, cam_target;
  _QVX_VECTOR ease_eye, ease_target;
};

inline _QVX_VECTOR vec(float x, float y, float z) { return _QVX_VECTOR{x, y, z}; }

// The colour of one pixel of the read buffer as 0..255 components.
struct Pixel {
  int r, g, b, a;
};
Pixel read_pixel(int x, int y);
// True when every component of P is within TOL of (R, G, B) given as 0..1 values.
bool pixel_near(const Pixel& p, float r, float g, float b, int tol = 3);
std::string pixel_text(const Pixel& p);
