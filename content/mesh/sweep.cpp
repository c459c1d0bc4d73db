// Surfaces of revolution, tubes swept along paths, extrusions.
#include <algorithm>

#include "content/mesh.h"

namespace content {

namespace {

const double kPi = 3.14159265358979323846;

// Quads between two rings of N + 1 vertices each (the last repeats the first's place with its own
// texture coordinate), starting at A and B; rings that have shrunk to a point get no faces there.
void ring_faces(Mesh& m, int a, int b, int n) {
  for (int i = 0; i < n; i++) {
    int p0 = a + i, p1 = a + i + 1, q0 = b + i, q1 = b + i + 1;
    bool a_point = len(m.v[p0].p - m.v[p1].p) < 1e-9, b_point = len(m.v[q0].p - m.v[q1].p) < 1e-9;
    if (!a_point) m.f.push_back({p0, p1, q1});
    if (!b_point) m.f.push_back({p0, q1, q0});
  }
}

// Rotates V about the unit axis K by the angle whose cosine is C and sine S.
V3 turn(V3 v, V3 k, double c, double s) { return v * c + cross(k, v) * s + k * (dot(k, v) * (1 - c)); }

}  // namespace

void basis(V3 a, V3& e1, V3& e2) {
  a = unit(a);
  V3 helper = fabs(a.z) < 0.9 ? v3(0, 0, 1) : v3(1, 0, 0);
  e1 = unit(cross(helper, a));
  e2 = cross(a, e1);
}

void lathe(Mesh& m, V3 base, V3 axis, const std::vector<ProfilePoint>& profile, int seg, double tile) {
  const int n = static_cast<int>(profile.size());
  if (n < 2 || seg < 3) return;
  V3 a = unit(axis), e1, e2;
  basis(a, e1, e2);
  double rmax = 0;
  for (const ProfilePoint& p : profile) rmax = std::max(rmax, p.radius);
  // the profile's own normal at each point, in (radial, axial): the sum of the normals of the segments
  // beside it; a repeated point has a segment of no length on one side, so each copy takes the normal of
  // its other side alone (a crease)
  auto seg_normal = [&](int i) {  // of the segment from point I to point I + 1
    if (i < 0 || i + 1 >= n) return std::pair<double, double>{0, 0};
    double dr = profile[i + 1].radius - profile[i].radius, dh = profile[i + 1].height - profile[i].height;
    double l = sqrt(dr * dr + dh * dh);
    return l > 1e-12 ? std::pair<double, double>{dh / l, -dr / l} : std::pair<double, double>{0, 0};
  };
  double along = 0;
  int prev_ring = -1;
  for (int k = 0; k < n; k++) {
    std::pair<double, double> nb = seg_normal(k - 1), na = seg_normal(k);
    bool crease_before = k > 0 && nb.first == 0 && nb.second == 0;
    double nr = na.first + nb.first, nh = na.second + nb.second;
    double l = sqrt(nr * nr + nh * nh);
    if (l > 0) nr /= l, nh /= l;
    if (k > 0) {
      double dr = profile[k].radius - profile[k - 1].radius, dh = profile[k].height - profile[k - 1].height;
      along += sqrt(dr * dr + dh * dh);
    }
    const int ring = static_cast<int>(m.v.size());
    for (int i = 0; i <= seg; i++) {
      double t = 2 * kPi * i / seg;
      V3 radial = e1 * cos(t) + e2 * sin(t);
      Vertex x;
      x.p = base + radial * profile[k].radius + a * profile[k].height;
      x.n = unit(radial * nr + a * nh);
      x.u = (static_cast<double>(i) / seg) * 2 * kPi * rmax / tile;
      x.v = along / tile;
      m.v.push_back(x);
    }
    if (prev_ring >= 0 && !crease_before) ring_faces(m, prev_ring, ring, seg);
    prev_ring = ring;
  }
}

void round_cylinder(Mesh& m, V3 base, V3 axis, double r, double bevel, int seg, double tile) {
  double h = len(axis);
  bevel = std::min(bevel, std::min(r, h / 2) * 0.99);
  const double c = 1 - sqrt(0.5);  // the rounding's middle point, in units of BEVEL
  lathe(m, base, axis,
        {{0, 0}, {r - bevel, 0}, {r - bevel * c, bevel * c}, {r, bevel}, {r, h - bevel},
         {r - bevel * c, h - bevel * c}, {r - bevel, h}, {0, h}},
        seg, tile);
}

std::vector<V3> rounded_path(const std::vector<V3>& points, double bend, int steps) {
  if (points.size() < 3) return points;
  std::vector<V3> out = {points[0]};
  for (size_t i = 1; i + 1 < points.size(); i++) {
    V3 p = points[i], d0 = unit(p - points[i - 1]), d1 = unit(points[i + 1] - p);
    double c = std::max(-1.0, std::min(1.0, dot(d0, d1)));
    double angle = acos(c);
    if (angle < 1e-3) {
      out.push_back(p);
      continue;
    }
    // the arc touches both legs at distance T from the corner; no more than half of either leg
    double t = bend * tan(angle / 2);
    t = std::min(t, 0.5 * std::min(len(p - points[i - 1]), len(points[i + 1] - p)));
    double rad = t / tan(angle / 2);
    V3 a = p - d0 * t;
    V3 centre = a + unit(d1 - d0 * dot(d1, d0)) * rad;
    for (int s = 0; s <= steps; s++) {
      double f = static_cast<double>(s) / steps * angle;
      V3 from = a - centre, k = unit(cross(d0, d1));
      out.push_back(centre + turn(from, k, cos(f), sin(f)));
    }
  }
  out.push_back(points.back());
  return out;
}

void tube(Mesh& m, const std::vector<V3>& path, double r, int seg, double tile, bool caps, bool closed) {
  const int n = static_cast<int>(path.size());
  if (n < 2 || seg < 3) return;
  auto dir_at = [&](int k) {
    if (closed) return unit(path[(k + 1) % n] - path[(k + n - 1) % n]);
    if (k == 0) return unit(path[1] - path[0]);
    if (k == n - 1) return unit(path[n - 1] - path[n - 2]);
    return unit(unit(path[k + 1] - path[k]) + unit(path[k] - path[k - 1]));
  };
  V3 d = dir_at(0), e1, e2;
  basis(d, e1, e2);
  double along = 0;
  int prev = -1, first = -1;
  const int rings = closed ? n + 1 : n;
  for (int k = 0; k < rings; k++) {
    const int at = k % n;
    V3 dk = dir_at(at);
    if (k > 0) {
      // carry the frame over to the new direction by the smallest turn (no twist)
      V3 ax = cross(d, dk);
      double s = len(ax), c = dot(d, dk);
      if (s > 1e-9) {
        ax = ax * (1 / s);
        e1 = unit(turn(e1, ax, c, s));
        e2 = cross(dk, e1);
      }
      along += len(path[at] - path[(k - 1) % n]);
      d = dk;
    }
    const int ring = static_cast<int>(m.v.size());
    if (first < 0) first = ring;
    for (int i = 0; i <= seg; i++) {
      double t = 2 * kPi * i / seg;
      V3 radial = e1 * cos(t) + e2 * sin(t);
      Vertex x;
      x.p = path[at] + radial * r;
      x.n = radial;
      x.u = (static_cast<double>(i) / seg) * 2 * kPi * r / tile;
      x.v = along / tile;
      m.v.push_back(x);
    }
    if (prev >= 0) ring_faces(m, prev, ring, seg);
    prev = ring;
  }
  if (!caps || closed) return;
  for (int end = 0; end < 2; end++) {
    int ring = end ? prev : first;
    V3 nrm = end ? dir_at(n - 1) : dir_at(0) * -1.0;
    V3 c = end ? path[n - 1] : path[0];
    int cb = static_cast<int>(m.v.size());
    Vertex cv;
    cv.p = c;
    cv.n = nrm;
    m.v.push_back(cv);
    for (int i = 0; i <= seg; i++) {
      Vertex x = m.v[ring + i];
      x.n = nrm;
      x.u = x.p.x / tile + x.p.y / tile;
      x.v = x.p.z / tile;
      m.v.push_back(x);
    }
    for (int i = 0; i < seg; i++) {
      if (end) m.f.push_back({cb, cb + 1 + i, cb + 2 + i});
      else m.f.push_back({cb, cb + 2 + i, cb + 1 + i});
    }
  }
}

namespace {

double cross2(std::pair<double, double> o, std::pair<double, double> a, std::pair<double, double> b) {
  return (a.first - o.first) * (b.second - o.second) - (a.second - o.second) * (b.first - o.first);
}

// Ear clipping of a simple counter-clockwise polygon: the triangles as indexes into OUTLINE.
std::vector<std::array<int, 3>> triangulate(const std::vector<std::pair<double, double>>& poly) {
  std::vector<int> idx;
  for (int i = 0; i < static_cast<int>(poly.size()); i++) idx.push_back(i);
  std::vector<std::array<int, 3>> tris;
  int guard = 0;
  while (idx.size() > 3 && guard++ < 10000) {
    const int n = static_cast<int>(idx.size());
    bool clipped = false;
    for (int i = 0; i < n && !clipped; i++) {
      int a = idx[(i + n - 1) % n], b = idx[i], c = idx[(i + 1) % n];
      if (cross2(poly[a], poly[b], poly[c]) <= 1e-12) continue;  // a reflex corner
      bool inside = false;
      for (int j : idx) {
        if (j == a || j == b || j == c) continue;
        if (cross2(poly[a], poly[b], poly[j]) >= 0 && cross2(poly[b], poly[c], poly[j]) >= 0 &&
            cross2(poly[c], poly[a], poly[j]) >= 0)
          inside = true;
      }
      if (inside) continue;
      tris.push_back({a, b, c});
      idx.erase(idx.begin() + i);
      clipped = true;
    }
    if (!clipped) break;  // not a simple polygon: leave the rest open rather than cross over
  }
  if (idx.size() == 3) tris.push_back({idx[0], idx[1], idx[2]});
  return tris;
}

}  // namespace

void extrude(Mesh& m, V3 origin, V3 ex, V3 ey, const std::vector<std::pair<double, double>>& outline, V3 depth,
             double tile, bool caps) {
  const int n = static_cast<int>(outline.size());
  if (n < 3) return;
  auto at = [&](int i) { return origin + ex * outline[i].first + ey * outline[i].second; };
  // the sides, one flat quad per outline edge
  double around = 0;
  for (int i = 0; i < n; i++) {
    V3 a = at(i), b = at((i + 1) % n);
    V3 nrm = unit(cross(b - a, depth));
    double l = len(b - a), dl = len(depth);
    int base = static_cast<int>(m.v.size());
    V3 ps[4] = {a, b, b + depth, a + depth};
    double us[4] = {around, around + l, around + l, around}, vs[4] = {0, 0, dl, dl};
    for (int k = 0; k < 4; k++) {
      Vertex x;
      x.p = ps[k];
      x.n = nrm;
      x.u = us[k] / tile;
      x.v = vs[k] / tile;
      m.v.push_back(x);
    }
    m.f.push_back({base, base + 1, base + 2});
    m.f.push_back({base, base + 2, base + 3});
    around += l;
  }
  if (!caps) return;
  // the caps: the front faces against DEPTH, the back along it
  std::vector<std::array<int, 3>> tris = triangulate(outline);
  V3 front = unit(depth) * -1.0;
  for (int cap = 0; cap < 2; cap++) {
    int base = static_cast<int>(m.v.size());
    for (int i = 0; i < n; i++) {
      Vertex x;
      x.p = at(i) + depth * cap;
      x.n = cap ? front * -1.0 : front;
      x.u = outline[i].first / tile;
      x.v = outline[i].second / tile;
      m.v.push_back(x);
    }
    for (auto t : tris) {
      if (cap) m.f.push_back({base + t[0], base + t[1], base + t[2]});
      else m.f.push_back({base + t[0], base + t[2], base + t[1]});
    }
  }
}

}  // namespace content
