// Built parts: gratings, hanging cables and chains, bolt heads.
#include <algorithm>

#include "content/mesh.h"

namespace content {

namespace {

// A bar of rectangular section from A to B, WIDTH across along SIDE and DEPTH down along -UP, its top
// at the line A-B; no end faces (the bars end in other bars or the frame).
void bar(Mesh& m, V3 a, V3 b, V3 side, V3 up, double width, double depth, double tile) {
  V3 s = side * (width / 2), d = up * depth;
  V3 along = b - a;
  grid(m, a - s, along, s * 2.0, 1, 1, tile);               // top
  grid(m, a - s - d, along, d, 1, 1, tile);                 // one side
  grid(m, a + s, along, d * -1.0, 1, 1, tile);              // the other side
  grid(m, a - s - d, s * 2.0, along, 1, 1, tile);           // underneath
}

}  // namespace

void grating(Mesh& m, V3 origin, V3 du, V3 dv, double pitch, double width, double depth, double tile) {
  V3 up = unit(cross(du, dv)), eu = unit(du), ev = unit(dv);
  const double lv = len(dv), lu = len(du);
  // bearing bars along DU, cross bars along DV; the frame is two more of each at the edges
  const int nb = std::max(1, static_cast<int>(lv / pitch));
  for (int i = 0; i <= nb; i++) {
    V3 a = origin + dv * (static_cast<double>(i) / nb);
    double w = (i == 0 || i == nb) ? 2 * width : width;
    bar(m, a, a + du, ev, up, w, (i == 0 || i == nb) ? 1.5 * depth : depth, tile);
  }
  const int nc = std::max(1, static_cast<int>(lu / (4 * pitch)));
  for (int i = 0; i <= nc; i++) {
    V3 a = origin + du * (static_cast<double>(i) / nc);
    bar(m, a, a + dv, eu * -1.0, up, width, depth * 0.6, tile);
  }
}

std::vector<V3> catenary(V3 a, V3 b, double sag, int n) {
  // the shape of cosh about the middle, scaled so the ends meet A and B and the middle hangs SAG lower
  const double k = 1.6, top = cosh(k);
  std::vector<V3> out;
  for (int i = 0; i <= n; i++) {
    double t = static_cast<double>(i) / n;
    double drop = (top - cosh(k * (2 * t - 1))) / (top - 1);
    out.push_back(a + (b - a) * t - v3(0, 0, sag * drop));
  }
  return out;
}

void chain(Mesh& m, const std::vector<V3>& path, double link, double wire, int seg, int steps, double tile) {
  if (path.size() < 2) return;
  // walk the path in steps of one link's inner length; each link is an oval ring about its middle
  const double pi = 3.14159265358979323846;
  const double half_w = std::max(wire * 1.2, link * 0.22);
  double carry = link / 2;
  int count = 0;
  for (size_t i = 0; i + 1 < path.size(); i++) {
    V3 a = path[i], b = path[i + 1];
    double l = len(b - a);
    if (l < 1e-9) continue;
    V3 t = (b - a) * (1 / l);
    double at = carry;
    for (; at < l; at += link) {
      V3 c = a + t * at, e1, e2;
      basis(t, e1, e2);
      V3 side = (count % 2) ? e2 : e1;
      // the oval: two half circles of radius HALF_W joined by straight runs
      std::vector<V3> ring;
      const double straight = std::max(0.0, link / 2 - half_w + wire);
      for (int s = 0; s < steps; s++) {
        double f = 2 * pi * s / steps;
        double along = cos(f) * half_w + (cos(f) >= 0 ? straight : -straight);
        ring.push_back(c + t * along + side * (sin(f) * half_w));
      }
      tube(m, ring, wire, seg, tile, false, true);
      count++;
    }
    carry = at - l;
  }
}

void bolt_ring(Mesh& m, V3 centre, V3 axis, double ring, int n, double r, double h, double tile) {
  V3 a = unit(axis), e1, e2;
  basis(a, e1, e2);
  for (int i = 0; i < n; i++) {
    double f = 2 * 3.14159265358979323846 * (i + 0.5) / n;
    V3 p = centre + (e1 * cos(f) + e2 * sin(f)) * ring;
    lathe(m, p, a, {{r, 0}, {r, h}, {r, h}, {0, h}}, 6, tile);
  }
}

void bolt_row(Mesh& m, V3 a, V3 b, int n, V3 normal, double r, double h, double tile) {
  V3 nn = unit(normal);
  for (int i = 0; i < n; i++) {
    V3 p = n > 1 ? a + (b - a) * (static_cast<double>(i) / (n - 1)) : (a + b) * 0.5;
    lathe(m, p, nn, {{r, 0}, {r, h}, {r, h}, {0, h}}, 6, tile);
  }
}

}  // namespace content
