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

void bevel_box(Mesh& m, V3 lo, V3 hi, double r, double tile, int seg, bool bottom, int sub) {
  const double side = std::min(hi.x - lo.x, std::min(hi.y - lo.y, hi.z - lo.z));
  r = std::min(r, side / 2);
  if (r <= 1e-6) {
    box(m, lo, hi, tile, false, sub, bottom);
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
