// Mesh building for the demo's scenes: boxes, planes, cylinders in world coordinates with per-vertex
// normals and texture coordinates in world units (one texture repeat per TILE metres).
#pragma once
#include <math.h>

#include <array>
#include <vector>

namespace content {

struct V3 {
  double x = 0, y = 0, z = 0;
};
inline V3 v3(double x, double y, double z) { return V3{x, y, z}; }
inline V3 operator+(V3 a, V3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline V3 operator-(V3 a, V3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline V3 operator*(V3 a, double s) { return {a.x * s, a.y * s, a.z * s}; }
inline double dot(V3 a, V3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline V3 cross(V3 a, V3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
inline double len(V3 a) { return sqrt(dot(a, a)); }
inline V3 unit(V3 a) {
  double l = len(a);
  return l > 0 ? a * (1.0 / l) : a;
}

struct Vertex {
  V3 p, n;
  double u = 0, v = 0;
};

struct Mesh {
  std::vector<Vertex> v;
  std::vector<std::array<int, 3>> f;
  void append(const Mesh& m);
};

// A plane from ORIGIN spanned by DU and DV in NU x NV cells; it faces along DU x DV (counter-clockwise
// triangles seen from that side).
void grid(Mesh& m, V3 origin, V3 du, V3 dv, int nu, int nv, double tile);

// An axis-aligned box between corners LO and HI, faces outward (INWARD: faces toward the inside, for
// rooms). SUB subdivides each face so that vertex lighting varies across large faces.
void box(Mesh& m, V3 lo, V3 hi, double tile, bool inward = false, int sub = 1, bool bottom = true);

// A cylinder from BASE along AXIS (any length), radius R, SEG segments, with end caps when CAPS.
void cylinder(Mesh& m, V3 base, V3 axis, double r, int seg, bool caps, double tile);

// Rotates the vertices and normals of M by DEG degrees about the axis AX through PIVOT.
void rotate(Mesh& m, V3 pivot, V3 ax, double deg);

// Moves every vertex by D.
void translate(Mesh& m, V3 d);

// Two crossed vertical quads and one horizontal one around C (half size S): a glow that reads from
// every side when drawn additively without culling.
void glow_cross(Mesh& m, V3 c, double s);

}  // namespace content
