// Charts by dominant normal axis and grid patch, connected through shared corners; shelf packing.
#include "content/bake/atlas.h"

#include <math.h>

#include <algorithm>
#include <map>
#include <numeric>
#include <tuple>

namespace content {
namespace bake {

namespace {

// The axis a face looks along most (0..5: +x, -x, +y, -y, +z, -z).
int dominant(V3 n) {
  double ax = fabs(n.x), ay = fabs(n.y), az = fabs(n.z);
  if (ax >= ay && ax >= az) return n.x >= 0 ? 0 : 1;
  if (ay >= az) return n.y >= 0 ? 2 : 3;
  return n.z >= 0 ? 4 : 5;
}

// Plane coordinates of P for faces along axis A.
std::array<double, 2> flat(V3 p, int a) {
  switch (a / 2) {
    case 0: return {a == 0 ? p.y : -p.y, p.z};
    case 1: return {a == 3 ? p.x : -p.x, p.z};
    default: return {p.x, a == 4 ? p.y : -p.y};
  }
}

int find(std::vector<int>& parent, int i) {
  while (parent[i] != i) i = parent[i] = parent[parent[i]];
  return i;
}

}  // namespace

ObjectLayout make_charts(const Mesh& m, double density, int pad, int max_extent) {
  ObjectLayout out;
  const int nf = static_cast<int>(m.f.size());
  out.corner.resize(nf);
  out.chart_of_face.assign(nf, -1);
  std::vector<int> axis(nf);
  std::vector<std::array<long, 2>> cell(nf);
  const double patch = std::max(1.0, (max_extent - 2.0 * pad - 2) / density);  // units per grid patch
  for (int i = 0; i < nf; i++) {
    V3 a = m.v[m.f[i][0]].p, b = m.v[m.f[i][1]].p, c = m.v[m.f[i][2]].p;
    axis[i] = dominant(cross(b - a, c - a));
    auto q = flat((a + b + c) * (1.0 / 3.0), axis[i]);
    cell[i] = {static_cast<long>(floor(q[0] / patch)), static_cast<long>(floor(q[1] / patch))};
  }
  // faces of one axis and patch that share a corner position belong together
  std::vector<int> parent(nf);
  std::iota(parent.begin(), parent.end(), 0);
  std::map<std::tuple<long, long, long, int, long, long>, int> seen;
  for (int i = 0; i < nf; i++)
    for (int k = 0; k < 3; k++) {
      V3 p = m.v[m.f[i][k]].p;
      auto key = std::make_tuple(lround(p.x * 1e4), lround(p.y * 1e4), lround(p.z * 1e4), axis[i], cell[i][0], cell[i][1]);
      auto it = seen.find(key);
      if (it == seen.end()) seen.emplace(key, i);
      else parent[find(parent, i)] = find(parent, it->second);
    }
  std::map<int, int> chart_of_root;
  for (int i = 0; i < nf; i++) {
    int r = find(parent, i);
    auto it = chart_of_root.find(r);
    if (it == chart_of_root.end()) {
      it = chart_of_root.emplace(r, static_cast<int>(out.charts.size())).first;
      out.charts.emplace_back();
    }
    out.chart_of_face[i] = it->second;
    out.charts[it->second].faces.push_back(i);
  }
  for (Chart& ch : out.charts) {
    double lo[2] = {1e30, 1e30}, hi[2] = {-1e30, -1e30};
    for (int f : ch.faces)
      for (int k = 0; k < 3; k++) {
        auto q = flat(m.v[m.f[f][k]].p, axis[f]);
        for (int j = 0; j < 2; j++) {
          lo[j] = std::min(lo[j], q[j]);
          hi[j] = std::max(hi[j], q[j]);
        }
      }
    ch.w = std::min(max_extent, static_cast<int>(ceil((hi[0] - lo[0]) * density)) + 2 * pad + 1);
    ch.h = std::min(max_extent, static_cast<int>(ceil((hi[1] - lo[1]) * density)) + 2 * pad + 1);
    // a patch wider than the limit (a single huge face) is squeezed to fit: coarser, never overlapping
    double sx = std::min(density, (ch.w - 2 * pad - 1) / std::max(1e-9, hi[0] - lo[0]));
    double sy = std::min(density, (ch.h - 2 * pad - 1) / std::max(1e-9, hi[1] - lo[1]));
    for (int f : ch.faces)
      for (int k = 0; k < 3; k++) {
        auto q = flat(m.v[m.f[f][k]].p, axis[f]);
        out.corner[f][k] = {pad + 0.5 + (q[0] - lo[0]) * sx, pad + 0.5 + (q[1] - lo[1]) * sy};
      }
  }
  return out;
}

bool pack(Shelf& shelf, std::vector<Chart*> charts) {
  // tallest first; ties by width, then by the given order
  std::stable_sort(charts.begin(), charts.end(), [](const Chart* a, const Chart* b) {
    return a->h > b->h || (a->h == b->h && a->w > b->w);
  });
  Shelf s = shelf;
  std::vector<std::array<int, 2>> place;
  for (const Chart* c : charts) {
    if (c->w > s.size || c->h > s.size) return false;
    if (s.x + c->w > s.size) {
      s.y += s.row_h;
      s.x = 0;
      s.row_h = 0;
    }
    if (s.y + c->h > s.size) return false;
    place.push_back({s.x, s.y});
    s.x += c->w;
    s.row_h = std::max(s.row_h, c->h);
  }
  for (size_t i = 0; i < charts.size(); i++) {
    charts[i]->x = place[i][0];
    charts[i]->y = place[i][1];
  }
  shelf = s;
  return true;
}

}  // namespace bake
}  // namespace content
