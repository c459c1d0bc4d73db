// The baker's ray kernel: a binary BVH split at the median of the longest axis of the centroids.
#include "content/bake/bvh.h"

#include <math.h>

#include <algorithm>

namespace content {
namespace bake {

namespace {

// Builds a tree of boxes over a triangle list and answers ray queries against it. The constructor
// computes centroids and lets the recursive build reorder an index list, leaving the triangles
// themselves in the caller's order, so a hit's index still fits the list passed in. Both queries
// run the same traversal, which skips subtrees whose box the ray misses and tests the triangles of
// the leaves it reaches. Queries keep their state on the stack, so threads can share a finished
// tree.
double axis(V3 v, int a) { return a == 0 ? v.x : (a == 1 ? v.y : v.z); }

// Möller-Trumbore; FRONT tells which side was met.
bool intersect(const Tri& tr, V3 o, V3 d, double tmax, double& t, double& u, double& v, bool& front) {
  V3 e1 = tr.b - tr.a, e2 = tr.c - tr.a;
  V3 p = cross(d, e2);
  double det = dot(e1, p);
  // A determinant near zero means the ray runs parallel to the triangle's plane or the triangle
  // has no area; dividing by it would blow up.
  if (fabs(det) < 1e-12) return false;
  double inv = 1.0 / det;
  V3 s = o - tr.a;
  u = dot(s, p) * inv;
  if (u < 0 || u > 1) return false;
  V3 q = cross(s, e1);
  v = dot(d, q) * inv;
  if (v < 0 || u + v > 1) return false;
  t = dot(e2, q) * inv;
  // The small lower bound keeps a ray that starts on a surface from hitting that same surface.
  if (t <= 1e-6 || t >= tmax) return false;
  front = det < 0;  // the face normal (e1 x e2) points against the ray
  return true;
}

}  // namespace

Bvh::Bvh(std::vector<Tri> tris) : tris_(std::move(tris)) {
  order_.resize(tris_.size());
  centre_.resize(tris_.size());
  for (size_t i = 0; i < tris_.size(); i++) {
    order_[i] = static_cast<int>(i);
    centre_[i] = (tris_[i].a + tris_[i].b + tris_[i].c) * (1.0 / 3.0);
  }
  nodes_.reserve(tris_.size() * 2 + 1);
  nodes_.push_back(Node{});
  build(0, 0, static_cast<int>(tris_.size()));
}

// Takes the range [BEGIN, END) of order_. Splitting by count rather than position ends the
// recursion even when centroids coincide: 10 triangles become 5 and 5, then leaves of 2 and 3.
void Bvh::build(int node, int begin, int end) {
  double lo[3] = {1e30, 1e30, 1e30}, hi[3] = {-1e30, -1e30, -1e30};
  double clo[3] = {1e30, 1e30, 1e30}, chi[3] = {-1e30, -1e30, -1e30};
  for (int i = begin; i < end; i++) {
    const Tri& t = tris_[order_[i]];
    for (V3 p : {t.a, t.b, t.c})
      for (int a = 0; a < 3; a++) {
        lo[a] = std::min(lo[a], axis(p, a));
        hi[a] = std::max(hi[a], axis(p, a));
      }
    for (int a = 0; a < 3; a++) {
      clo[a] = std::min(clo[a], axis(centre_[order_[i]], a));
      chi[a] = std::max(chi[a], axis(centre_[order_[i]], a));
    }
  }
  Node& n = nodes_[node];
  for (int a = 0; a < 3; a++) {
    // The margin gives the box of a flat, axis-aligned triangle some thickness and absorbs
    // rounding to float.
    n.lo[a] = static_cast<float>(lo[a] - 1e-4);
    n.hi[a] = static_cast<float>(hi[a] + 1e-4);
  }
  if (end - begin <= 4) {
    n.first = begin;
    n.count = end - begin;
    return;
  }
  int best = 0;
  for (int a = 1; a < 3; a++)
    if (chi[a] - clo[a] > chi[best] - clo[best]) best = a;
  int mid = (begin + end) / 2;
  // ties broken by index, so the tree does not depend on the sort's implementation
  std::nth_element(order_.begin() + begin, order_.begin() + mid, order_.begin() + end, [&](int x, int y) {
    double cx = axis(centre_[x], best), cy = axis(centre_[y], best);
    return cx < cy || (cx == cy && x < y);
  });
  int child = static_cast<int>(nodes_.size());
  nodes_.push_back(Node{});
  nodes_.push_back(Node{});
  // Indexed afresh, because push_back may move the nodes and leave the reference N dangling.
  nodes_[node].first = child;
  nodes_[node].count = 0;
  build(child, begin, mid);
  build(child + 1, mid, end);
}

template <bool kAny>
Hit Bvh::trace(V3 o, V3 d, double tmax) const {
  Hit best;
  if (tris_.empty()) return best;
  // A zero component gets a huge finite inverse, since infinity times a zero distance would give
  // NaN in the box test.
  const double inv[3] = {1.0 / (d.x != 0 ? d.x : 1e-30), 1.0 / (d.y != 0 ? d.y : 1e-30),
                         1.0 / (d.z != 0 ? d.z : 1e-30)};
  const double org[3] = {o.x, o.y, o.z};
  int stack[64];
  int top = 0;
  stack[top++] = 0;
  while (top > 0) {
    const Node& n = nodes_[stack[--top]];
    double t0 = 0, t1 = tmax;
    bool miss = false;
    for (int a = 0; a < 3 && !miss; a++) {
      double ta = (n.lo[a] - org[a]) * inv[a], tb = (n.hi[a] - org[a]) * inv[a];
      if (ta > tb) std::swap(ta, tb);
      t0 = std::max(t0, ta);
      t1 = std::min(t1, tb);
      miss = t0 > t1;
    }
    if (miss) continue;
    if (n.count > 0) {
      for (int i = n.first; i < n.first + n.count; i++) {
        double t, u, v;
        bool front;
        if (intersect(tris_[order_[i]], o, d, tmax, t, u, v, front)) {
          best = Hit{order_[i], t, u, v, front};
          if (kAny) return best;
          // Shortening the ray here rejects farther triangles and boxes from now on, so the last
          // hit stored is the nearest.
          tmax = t;
        }
      }
    } else if (top + 2 <= 64) {
      // Median splits keep the tree shallow, and a visited inner node adds a net one entry to the
      // stack.
      stack[top++] = n.first;
      stack[top++] = n.first + 1;
    }
  }
  return best;
}

bool Bvh::occluded(V3 o, V3 d, double tmax) const { return trace<true>(o, d, tmax).tri >= 0; }

Hit Bvh::nearest(V3 o, V3 d, double tmax) const { return trace<false>(o, d, tmax); }

}  // namespace bake
}  // namespace content
