// Boxes with rounded edges.
#include <algorithm>

#include "content/mesh.h"

namespace content {

namespace {

// The coordinates along one side from A to B of a box rounded by R: the rounding bands at both ends,
// spaced so that the normals they get turn by equal angles (HALF steps up to 45 degrees on each face,
// the neighbouring face carries on to 90), and SUB cells across the flat middle.
std::vector<double> band_coords(double a, double b, double r, int half, int sub) {
  const double quarter = 3.14159265358979323846 / 4;
  std::vector<double> c;
  for (int j = half; j >= 1; j--) c.push_back(a + r * (1 - tan(quarter * j / half)));
  for (int i = 0; i <= sub; i++) c.push_back(a + r + (b - a - 2 * r) * i / sub);
  for (int j = 1; j <= half; j++) c.push_back(b - r + r * tan(quarter * j / half));
  // a rounding as large as half the side leaves no flat middle: drop the repeated coordinates
  std::vector<double> out;
  for (double x : c)
    if (out.empty() || x - out.back() > 1e-9) out.push_back(x);
  return out;
}

double clampd(double x, double lo, double hi) { return std::max(lo, std::min(hi, x)); }

}  // namespace

namespace {

// The cheap form of two segments per quarter: one chamfer strip along each edge and a triangle at each
// corner, every place one vertex shared by the face, the strips and the corner beside it, so the
// normals blend across the strips (45 degrees from each face) and the box costs 24 vertices and at
// most 44 triangles.
void chamfer_box(Mesh& m, V3 lo, V3 hi, double r, double tile, bool bottom) {
  const V3 in_lo = lo + v3(r, r, r), in_hi = hi - v3(r, r, r);
  auto get = [](V3 p, int i) { return i == 0 ? p.x : i == 1 ? p.y : p.z; };
  auto set = [](V3& p, int i, double x) { (i == 0 ? p.x : i == 1 ? p.y : p.z) = x; };
  // the vertex of face (AXIS, SIGN) at the corner whose signs are S (S[AXIS] is the face's own)
  int index[3][2][2][2];  // axis, sign, then the signs of the other two axes in order
  for (int axis = 0; axis < 3; axis++)
    for (int sg = 0; sg < 2; sg++) {
      const int a = (axis + 1) % 3, b = (axis + 2) % 3;
      for (int sa = 0; sa < 2; sa++)
        for (int sb = 0; sb < 2; sb++) {
          Vertex x;
          set(x.p, axis, sg ? get(hi, axis) : get(lo, axis));
          set(x.p, a, sa ? get(in_hi, a) : get(in_lo, a));
          set(x.p, b, sb ? get(in_hi, b) : get(in_lo, b));
          set(x.n, axis, sg ? 1 : -1);
          x.u = get(x.p, a) / tile;
          x.v = get(x.p, b) / tile;
          index[axis][sg][sa][sb] = static_cast<int>(m.v.size());
          m.v.push_back(x);
        }
    }
  auto vid = [&](int axis, int s[3]) {
    const int a = (axis + 1) % 3, b = (axis + 2) % 3;
    return index[axis][s[axis]][s[a]][s[b]];
  };
  // a triangle turned to face OUT; none where it has no area (a rounding of half a side)
  auto tri = [&](int i, int j, int k, V3 out) {
    V3 n = cross(m.v[j].p - m.v[i].p, m.v[k].p - m.v[i].p);
    if (len(n) < 1e-12) return;
    if (dot(n, out) < 0) std::swap(j, k);
    m.f.push_back({i, j, k});
  };
  auto dropped = [&](int axis, int sg) { return !bottom && axis == 2 && sg == 0; };
  auto dir = [](int axis, int sg) {
    V3 d;
    (axis == 0 ? d.x : axis == 1 ? d.y : d.z) = sg ? 1 : -1;
    return d;
  };
  for (int axis = 0; axis < 3; axis++)
    for (int sg = 0; sg < 2; sg++) {
      if (dropped(axis, sg)) continue;
      int c[4][3];
      const int a = (axis + 1) % 3, b = (axis + 2) % 3;
      const int corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
      for (int k = 0; k < 4; k++) c[k][axis] = sg, c[k][a] = corners[k][0], c[k][b] = corners[k][1];
      tri(vid(axis, c[0]), vid(axis, c[1]), vid(axis, c[2]), dir(axis, sg));
      tri(vid(axis, c[0]), vid(axis, c[2]), vid(axis, c[3]), dir(axis, sg));
    }
  // the strips: along the edge where face (I, SI) meets face (J, SJ), running along the third axis K
  for (int i = 0; i < 3; i++)
    for (int j = i + 1; j < 3; j++)
      for (int si = 0; si < 2; si++)
        for (int sj = 0; sj < 2; sj++) {
          if (dropped(i, si) || dropped(j, sj)) continue;
          const int k = 3 - i - j;
          int s0[3], s1[3];
          s0[i] = s1[i] = si, s0[j] = s1[j] = sj, s0[k] = 0, s1[k] = 1;
          V3 out = dir(i, si) + dir(j, sj);
          int a0 = vid(i, s0), a1 = vid(i, s1), b0 = vid(j, s0), b1 = vid(j, s1);
          tri(a0, a1, b1, out);
          tri(a0, b1, b0, out);
        }
  for (int sx = 0; sx < 2; sx++)
    for (int sy = 0; sy < 2; sy++)
      for (int sz = 0; sz < 2; sz++) {
        if (!bottom && sz == 0) continue;
        int s3[3] = {sx, sy, sz};
        tri(vid(0, s3), vid(1, s3), vid(2, s3), dir(0, sx) + dir(1, sy) + dir(2, sz));
      }
}

}  // namespace

void bevel_box(Mesh& m, V3 lo, V3 hi, double r, double tile, int seg, bool bottom, int sub) {
  const double side = std::min(hi.x - lo.x, std::min(hi.y - lo.y, hi.z - lo.z));
  r = std::min(r, side / 2);
  if (r <= 1e-6) {
    box(m, lo, hi, tile, false, sub, bottom);
    return;
  }
  if (seg <= 2) {
    // two chamfers meeting in a ridge would make a hard edge of their own: keep a strip of face
    chamfer_box(m, lo, hi, std::min(r, 0.45 * side), tile, bottom);
    return;
  }
  const int half = std::max(1, (seg + 1) / 2);
  const V3 in_lo = lo + v3(r, r, r), in_hi = hi - v3(r, r, r);
  // each face: its outward axis, the two axes that span it (counter-clockwise seen from outside)
  struct Face {
    int axis, a, b;
    double sign;
  } faces[6] = {{0, 1, 2, 1}, {0, 2, 1, -1}, {1, 2, 0, 1}, {1, 0, 2, -1}, {2, 0, 1, 1}, {2, 1, 0, -1}};
  auto get = [](V3 p, int i) { return i == 0 ? p.x : i == 1 ? p.y : p.z; };
  auto set = [](V3& p, int i, double x) { (i == 0 ? p.x : i == 1 ? p.y : p.z) = x; };
  for (const Face& fc : faces) {
    if (fc.axis == 2 && fc.sign < 0 && !bottom) continue;
    std::vector<double> ca = band_coords(get(lo, fc.a), get(hi, fc.a), r, half, sub);
    std::vector<double> cb = band_coords(get(lo, fc.b), get(hi, fc.b), r, half, sub);
    const double plane = fc.sign > 0 ? get(hi, fc.axis) : get(lo, fc.axis);
    const int base = static_cast<int>(m.v.size());
    for (double yb : cb)
      for (double ya : ca) {
        // a point of the outer box's face, pulled onto the rounded surface: from the nearest point of
        // the inner box (shrunk by R) out along the way to it, R far
        V3 g;
        set(g, fc.axis, plane);
        set(g, fc.a, ya);
        set(g, fc.b, yb);
        V3 inner = v3(clampd(g.x, in_lo.x, in_hi.x), clampd(g.y, in_lo.y, in_hi.y), clampd(g.z, in_lo.z, in_hi.z));
        Vertex x;
        x.n = unit(g - inner);
        x.p = inner + x.n * r;
        x.u = get(x.p, fc.a) / tile;
        x.v = get(x.p, fc.b) / tile;
        m.v.push_back(x);
      }
    const int na = static_cast<int>(ca.size());
    for (int j = 0; j + 1 < static_cast<int>(cb.size()); j++)
      for (int i = 0; i + 1 < na; i++) {
        int a = base + j * na + i, b = a + 1, c = a + na + 1, d = a + na;
        m.f.push_back({a, b, c});
        m.f.push_back({a, c, d});
      }
  }
}

}  // namespace content
