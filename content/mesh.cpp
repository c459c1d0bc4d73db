// Mesh building for the demo's scenes.
#include "content/mesh.h"

namespace content {

// Builds triangle meshes by adding vertices and index triples to a mesh the caller owns. A builder
// notes the vertex count before it starts and offsets its indices by it, so shapes can pile up in
// one mesh; appending shifts the other mesh's indices in the same way. Boxes and glows are put
// together from flat grids, while cylinders lay out their own rings. Turning and moving affect the
// whole mesh, so a part to be placed alone belongs in its own mesh before it is appended.
void Mesh::append(const Mesh& m) {
  int base = static_cast<int>(v.size());
  v.insert(v.end(), m.v.begin(), m.v.end());
  for (auto t : m.f) f.push_back({t[0] + base, t[1] + base, t[2] + base});
}

// NU and NV must be at least 1 and TILE non-zero, as all three are divisors. Texture coordinates
// come from the world position, so the pattern continues across neighbouring grids with the same
// directions and tile.
void grid(Mesh& m, V3 origin, V3 du, V3 dv, int nu, int nv, double tile) {
  V3 n = unit(cross(du, dv));
  V3 eu = unit(du), ev = unit(dv);
  int base = static_cast<int>(m.v.size());
  for (int j = 0; j <= nv; j++)
    for (int i = 0; i <= nu; i++) {
      Vertex x;
      x.p = origin + du * (static_cast<double>(i) / nu) + dv * (static_cast<double>(j) / nv);
      x.n = n;
      x.u = dot(x.p, eu) / tile;
      x.v = dot(x.p, ev) / tile;
      m.v.push_back(x);
    }
  for (int j = 0; j < nv; j++)
    for (int i = 0; i < nu; i++) {
      // Rows hold NU + 1 vertices. With nu = 2 and base 0, the first cell has corners 0, 1, 4 and
      // 3.
      int a = base + j * (nu + 1) + i, b = a + 1, c = a + (nu + 1) + 1, d = a + (nu + 1);
      m.f.push_back({a, b, c});
      m.f.push_back({a, c, d});
    }
}

void box(Mesh& m, V3 lo, V3 hi, double tile, bool inward, int sub, bool bottom) {
  double sx = hi.x - lo.x, sy = hi.y - lo.y, sz = hi.z - lo.z;
  struct Face {
    V3 o, du, dv;
  } faces[6] = {
      {{hi.x, lo.y, lo.z}, {0, sy, 0}, {0, 0, sz}},   // +x
      {{lo.x, hi.y, lo.z}, {0, -sy, 0}, {0, 0, sz}},  // -x
      {{hi.x, hi.y, lo.z}, {-sx, 0, 0}, {0, 0, sz}},  // +y
      {{lo.x, lo.y, lo.z}, {sx, 0, 0}, {0, 0, sz}},   // -y
      {{lo.x, lo.y, hi.z}, {sx, 0, 0}, {0, sy, 0}},   // +z
      {{lo.x, hi.y, lo.z}, {sx, 0, 0}, {0, -sy, 0}},  // -z
  };
  for (int i = 0; i < 6; i++) {
    // Index 5 is the -z face, so the order of the table matters here.
    if (i == 5 && !bottom) continue;
    Face fc = faces[i];
    // a face turned inward: the same rectangle spanned the other way round
    if (inward) grid(m, fc.o, fc.dv, fc.du, sub, sub, tile);
    else grid(m, fc.o, fc.du, fc.dv, sub, sub, tile);
  }
}

void cylinder(Mesh& m, V3 base, V3 axis, double r, int seg, bool caps, double tile) {
  V3 a = unit(axis);
  double h = len(axis);
  // The helper must not be nearly parallel to the axis, or the cross product below would shrink to
  // nothing.
  V3 helper = fabs(a.z) < 0.9 ? v3(0, 0, 1) : v3(1, 0, 0);
  V3 e1 = unit(cross(helper, a));
  V3 e2 = cross(a, e1);  // e1 x e2 = a, so the rings run counter-clockwise about the axis
  int b0 = static_cast<int>(m.v.size());
  const double pi = 3.14159265358979323846;
  // The seam's vertices are made twice, at i = 0 and i = SEG: same place, but the texture
  // coordinate has to end at the full circumference instead of jumping back to 0.
  for (int i = 0; i <= seg; i++) {
    double t = 2 * pi * i / seg;
    V3 radial = e1 * cos(t) + e2 * sin(t);
    for (int k = 0; k < 2; k++) {
      Vertex x;
      x.p = base + radial * r + axis * k;
      x.n = radial;
      x.u = (static_cast<double>(i) / seg) * 2 * pi * r / tile;
      x.v = k * h / tile;
      m.v.push_back(x);
    }
  }
  for (int i = 0; i < seg; i++) {
    int p0 = b0 + i * 2, p1 = b0 + (i + 1) * 2;
    m.f.push_back({p0, p1, p1 + 1});
    m.f.push_back({p0, p1 + 1, p0 + 1});
  }
  if (!caps) return;
  for (int k = 0; k < 2; k++) {
    V3 n = k ? a : a * -1.0;
    V3 c = base + axis * k;
    // The caps get vertices of their own because their normals differ from the side's at the same
    // rim.
    int cb = static_cast<int>(m.v.size());
    Vertex cv;
    cv.p = c;
    cv.n = n;
    cv.u = dot(c, e1) / tile;
    cv.v = dot(c, e2) / tile;
    m.v.push_back(cv);
    for (int i = 0; i <= seg; i++) {
      double t = 2 * pi * i / seg;
      Vertex x;
      x.p = c + (e1 * cos(t) + e2 * sin(t)) * r;
      x.n = n;
      x.u = dot(x.p, e1) / tile;
      x.v = dot(x.p, e2) / tile;
      m.v.push_back(x);
    }
    for (int i = 0; i < seg; i++) {
      // The far cap follows the ring's direction and the near one reverses it, so both face
      // outward.
      if (k) m.f.push_back({cb, cb + 1 + i, cb + 2 + i});
      else m.f.push_back({cb, cb + 2 + i, cb + 1 + i});
    }
  }
}

void rotate(Mesh& m, V3 pivot, V3 ax, double deg) {
  V3 k = unit(ax);
  double t = deg * 3.14159265358979323846 / 180.0, c = cos(t), s = sin(t);
  // Rodrigues' formula: 90 degrees about z takes (1, 0, 0) to (0, 1, 0). AX must not be zero,
  // since then the points would merely be scaled by the cosine.
  auto rot = [&](V3 p) { return p * c + cross(k, p) * s + k * (dot(k, p) * (1 - c)); };
  for (Vertex& x : m.v) {
    x.p = pivot + rot(x.p - pivot);
    // A normal is a direction, so the pivot plays no part.
    x.n = rot(x.n);
  }
}

void translate(Mesh& m, V3 d) {
  for (Vertex& x : m.v) x.p = x.p + d;
}

void glow_cross(Mesh& m, V3 c, double s) {
  // A separate mesh makes vertex numbers start at 0, which the i % 4 below relies on whatever M
  // already holds.
  Mesh g;
  grid(g, c + v3(-s, 0, -s), v3(2 * s, 0, 0), v3(0, 0, 2 * s), 1, 1, 2 * s);
  grid(g, c + v3(0, -s, -s), v3(0, 2 * s, 0), v3(0, 0, 2 * s), 1, 1, 2 * s);
  grid(g, c + v3(-s, -s, 0), v3(2 * s, 0, 0), v3(0, 2 * s, 0), 1, 1, 2 * s);
  // the texture spans each quad exactly once
  for (size_t i = 0; i < g.v.size(); i++) {
    // A one-cell grid emits its corners row by row: 0 and 1 at v = 0, 2 and 3 at v = 1, with the
    // odd ones at u = 1.
    int corner = static_cast<int>(i % 4);
    g.v[i].u = (corner == 1 || corner == 3) ? 1 : 0;
    g.v[i].v = corner >= 2 ? 1 : 0;
  }
  m.append(g);
}

}  // namespace content
