// A bounding-volume hierarchy over a scene's triangles for the light baker's rays: any-hit queries for
// shadows and nearest-hit queries for ambient occlusion and the bounce. Built once, read by every
// thread at the same time (queries change nothing).
#pragma once
#include <stdint.h>

#include <vector>

#include "content/mesh.h"

namespace content {
namespace bake {

struct Tri {
  V3 a, b, c;
};

struct Hit {
  int tri = -1;       // index into the triangles given to the constructor, -1 for none
  double t = 0;       // distance along the (unit) direction
  double u = 0, v = 0;  // barycentric weights of B and C
  bool front = true;  // the ray met the side the triangle's winding faces
};

class Bvh {
 public:
  explicit Bvh(std::vector<Tri> tris);
  // Whether anything lies on the ray from O along unit D within (0, TMAX).
  bool occluded(V3 o, V3 d, double tmax) const;
  // The nearest triangle on the ray from O along unit D within (0, TMAX).
  Hit nearest(V3 o, V3 d, double tmax) const;
  const std::vector<Tri>& tris() const { return tris_; }

 private:
  struct Node {
    float lo[3], hi[3];
    int32_t first, count;  // leaf: its triangles in order_; inner: count 0, children first and first + 1
  };
  void build(int node, int begin, int end);
  template <bool kAny>
  Hit trace(V3 o, V3 d, double tmax) const;

  std::vector<Tri> tris_;
  std::vector<int> order_;
  std::vector<Node> nodes_;
  std::vector<V3> centre_;
};

}  // namespace bake
}  // namespace content
