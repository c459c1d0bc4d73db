// Mesh building for the demo's scenes: planes, boxes (plain and with rounded edges), cylinders, lathed
// profiles, tubes swept along paths, extrusions, gratings, hanging cables and chains. Everything is in
// world coordinates with per-vertex normals and texture coordinates in world units (one texture repeat
// per TILE metres), so a surface texture runs on at the same scale across every part of an object.
#pragma once
#include <math.h>

#include <array>
#include <utility>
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

// --- shapes with smooth edges (mesh/bevel.cpp) ---

// A box between LO and HI whose edges and corners are rounded with radius R (at most half the smallest
// side), SEG segments per quarter circle (rounded up to an even number). SEG 2 (the usual) is the cheap
// form: one chamfer strip per edge and a triangle per corner on 24 shared vertices, the normals blending
// across the strips. Either way no edge shows the hard 90-degree break of a plain box. Without BOTTOM
// the -z face is left out (boxes standing on the floor); SUB splits the flat middle of each face of the
// rounder form.
void bevel_box(Mesh& m, V3 lo, V3 hi, double r, double tile, int seg = 2, bool bottom = true, int sub = 1);

// --- surfaces of revolution and sweeps (mesh/sweep.cpp) ---

// A point of a lathe profile: RADIUS from the axis at HEIGHT along it. A point given twice in a row
// makes a crease there (each side keeps its own normal); elsewhere the normals are smooth.
struct ProfilePoint {
  double radius, height;
};
// Turns PROFILE (ordered from the base upward, the outside to the left of the way) about AXIS from
// BASE in SEG segments: pistons, rollers, drums, crucibles. A radius of 0 closes the shape there.
void lathe(Mesh& m, V3 base, V3 axis, const std::vector<ProfilePoint>& profile, int seg, double tile);

// A cylinder with its two end rims rounded by BEVEL (a lathe of that profile), closed at both ends.
void round_cylinder(Mesh& m, V3 base, V3 axis, double r, double bevel, int seg, double tile);

// The polyline POINTS with every inner corner replaced by a circular arc of radius BEND (smaller where
// the legs are short) in STEPS pieces: the path of a pipe with elbows.
std::vector<V3> rounded_path(const std::vector<V3>& points, double bend, int steps);

// A tube of radius R and SEG sides along PATH (frames carried along without twist), smooth normals;
// CAPS closes both ends, CLOSED joins the last point back to the first (a ring or a chain link).
void tube(Mesh& m, const std::vector<V3>& path, double r, int seg, double tile, bool caps = false,
          bool closed = false);

// The polygon OUTLINE (counter-clockwise in the plane spanned by EX and EY, at ORIGIN) pushed along
// DEPTH: hard-edged sides and two caps. DEPTH should point along EX x EY. Beams, brackets, plates.
// Without CAPS the ends stay open (a beam whose ends sit in a wall, a floor or another beam).
void extrude(Mesh& m, V3 origin, V3 ex, V3 ey, const std::vector<std::pair<double, double>>& outline,
             V3 depth, double tile, bool caps = true);

// --- built parts (mesh/parts.cpp) ---

// A floor grating in the rectangle from ORIGIN spanned by DU and DV, lying in their plane with its top
// there: bearing bars along DU every PITCH metres and cross bars every 4 PITCH, all WIDTH wide and
// DEPTH deep, and a frame around the edge.
void grating(Mesh& m, V3 origin, V3 du, V3 dv, double pitch, double width, double depth, double tile);

// N + 1 points of a cable hanging from A to B whose lowest point sags SAG below the straight line
// (a catenary: cosh-shaped, not a parabola).
std::vector<V3> catenary(V3 a, V3 b, double sag, int n);

// Oval links of wire radius WIRE, LINK long inside, along PATH (as from catenary), each turned a quarter
// about the path from the one before; SEG sides per wire and STEPS pieces per link.
void chain(Mesh& m, const std::vector<V3>& path, double link, double wire, int seg, int steps, double tile);

// A ring of N bolt heads (short hexagonal prisms of radius R, standing H out along AXIS) on a circle
// of radius RING about CENTRE: flanges, covers and bearing caps in close-ups.
void bolt_ring(Mesh& m, V3 centre, V3 axis, double ring, int n, double r, double h, double tile);

// Bolt heads in a row from A to B, N of them, standing out along NORMAL.
void bolt_row(Mesh& m, V3 a, V3 b, int n, V3 normal, double r, double h, double tile);

// Two unit vectors perpendicular to A and to each other, with E1 x E2 = unit(A).
void basis(V3 a, V3& e1, V3& e2);

}  // namespace content
