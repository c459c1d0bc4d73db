// The content generator's mesh toolkit: shapes are closed where they should be, their triangles face
// the way their normals say, the normals are unit length and outward, and rounded edges leave no hard
// break between neighbouring faces.
#include <gtest/gtest.h>

#include <map>
#include <tuple>

#include "content/mesh.h"

namespace {

using content::Mesh;
using content::V3;
using content::v3;

V3 face_normal(const Mesh& m, int f) {
  const auto& t = m.f[f];
  return content::cross(m.v[t[1]].p - m.v[t[0]].p, m.v[t[2]].p - m.v[t[0]].p);
}

// Vertices welded by position (to a micrometre): the shapes repeat a place for each normal or texture
// coordinate it carries.
struct Welded {
  std::map<std::tuple<long, long, long>, int> ids;
  int id(V3 p) {
    auto k = std::make_tuple(lround(p.x * 1e6), lround(p.y * 1e6), lround(p.z * 1e6));
    auto it = ids.find(k);
    if (it != ids.end()) return it->second;
    int n = static_cast<int>(ids.size());
    ids[k] = n;
    return n;
  }
};

// The faces on each side of every edge, edges keyed by their welded end points (either way round).
std::map<std::pair<int, int>, std::vector<int>> edge_faces(const Mesh& m) {
  Welded w;
  std::map<std::pair<int, int>, std::vector<int>> edges;
  for (int f = 0; f < static_cast<int>(m.f.size()); f++)
    for (int k = 0; k < 3; k++) {
      int a = w.id(m.v[m.f[f][k]].p), b = w.id(m.v[m.f[f][(k + 1) % 3]].p);
      edges[{std::min(a, b), std::max(a, b)}].push_back(f);
    }
  return edges;
}

// Every normal is unit length, no triangle is degenerate, and each triangle turns its front the way its
// vertices' normals point (the drawing culls back faces).
void expect_consistent(const Mesh& m) {
  ASSERT_FALSE(m.f.empty());
  for (const content::Vertex& x : m.v) ASSERT_NEAR(content::len(x.n), 1.0, 1e-9);
  for (int f = 0; f < static_cast<int>(m.f.size()); f++) {
    V3 n = face_normal(m, f);
    ASSERT_GT(content::len(n), 1e-12) << "degenerate triangle " << f;
    V3 vn = m.v[m.f[f][0]].n + m.v[m.f[f][1]].n + m.v[m.f[f][2]].n;
    ASSERT_GT(content::dot(content::unit(n), content::unit(vn)), 0.3) << "triangle " << f << " faces against its normals";
  }
}

// Every edge has exactly two faces: the shape is closed, with no cracks along its seams.
void expect_closed(const Mesh& m) {
  for (const auto& e : edge_faces(m)) ASSERT_EQ(e.second.size(), 2u) << "an open or overfull edge";
}

// The largest angle in degrees between the face normals of two triangles that share an edge.
double largest_crease(const Mesh& m) {
  double worst = 0;
  for (const auto& e : edge_faces(m)) {
    if (e.second.size() != 2) continue;
    V3 a = content::unit(face_normal(m, e.second[0])), b = content::unit(face_normal(m, e.second[1]));
    worst = std::max(worst, acos(std::max(-1.0, std::min(1.0, content::dot(a, b)))) * 180 / M_PI);
  }
  return worst;
}

TEST(MeshToolkit, BevelledBoxesAreClosedRoundedAndFaceOutward) {
  // the largest break between neighbouring faces: a plain box has 90 degrees at every edge; the
  // chamfer form (two segments per quarter) leaves 45 between a face and its strip
  struct Case {
    V3 lo, hi;
    double r;
    int seg;
    double crease;
  } cases[] = {
      {v3(0, 0, 0), v3(1, 1, 1), 0.1, 2, 60},           // a cube
      {v3(-2, -0.5, 1), v3(3, 0.5, 1.4), 0.05, 4, 35},  // a long flat beam, rounder
      {v3(0, 0, 0), v3(1, 2, 3), 0.5, 2, 60},           // rounding half the smallest side: no flat strip there
      {v3(0, 0, 0), v3(1, 1, 1), 0.2, 3, 35},           // an odd count is made even
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("r " + std::to_string(c.r) + " seg " + std::to_string(c.seg));
    Mesh m;
    content::bevel_box(m, c.lo, c.hi, c.r, 1.0, c.seg);
    expect_consistent(m);
    expect_closed(m);
    V3 centre = (c.lo + c.hi) * 0.5;
    for (const content::Vertex& x : m.v) {
      EXPECT_GT(content::dot(x.n, x.p - centre), 0) << "normal points inward";
      EXPECT_TRUE(x.p.x >= c.lo.x - 1e-9 && x.p.x <= c.hi.x + 1e-9 && x.p.y >= c.lo.y - 1e-9 &&
                  x.p.y <= c.hi.y + 1e-9 && x.p.z >= c.lo.z - 1e-9 && x.p.z <= c.hi.z + 1e-9)
          << "a vertex outside the box";
    }
    EXPECT_LE(largest_crease(m), c.crease) << "a hard edge between neighbouring faces";
  }
  // the normals run on smoothly over a seam: the copies of a place on two faces carry the same normal
  Mesh m;
  content::bevel_box(m, v3(0, 0, 0), v3(2, 1, 1), 0.2, 1.0);
  std::map<std::tuple<long, long, long>, V3> seen;
  for (const content::Vertex& x : m.v) {
    auto k = std::make_tuple(lround(x.p.x * 1e6), lround(x.p.y * 1e6), lround(x.p.z * 1e6));
    auto it = seen.find(k);
    if (it == seen.end()) seen[k] = x.n;
    else EXPECT_NEAR(content::dot(it->second, x.n), 1.0, 1e-9) << "a seam breaks the shading";
  }
}

TEST(MeshToolkit, LathedShapesAreClosedAndFaceOutward) {
  Mesh piston;
  content::round_cylinder(piston, v3(1, 2, 0), v3(0, 0, 3), 0.5, 0.1, 16, 1.0);
  // a crucible: a bowl with a rim and a crease where the wall meets the flat bottom
  Mesh crucible;
  content::lathe(crucible, v3(0, 0, 0), v3(1, 1, 0),
                 {{0, 0}, {0.8, 0}, {0.8, 0}, {1.1, 0.6}, {1.2, 1.4}, {1.3, 1.5}, {1.3, 1.6}, {0, 1.6}}, 12, 1.0);
  for (const Mesh* m : {&piston, &crucible}) {
    expect_consistent(*m);
    expect_closed(*m);
  }
  EXPECT_LE(largest_crease(piston), 46.0);
  for (const content::Vertex& x : piston.v) {
    // outward from the axis on the side, along it at the ends
    V3 radial = x.p - v3(1, 2, x.p.z);
    if (content::len(radial) > 0.45 && x.p.z > 0.15 && x.p.z < 2.85) {
      EXPECT_GT(content::dot(x.n, content::unit(radial)), 0.99);
    }
  }
}

TEST(MeshToolkit, TubesFollowTheirPathAtTheirRadius) {
  std::vector<V3> path = content::rounded_path({v3(0, 0, 0), v3(4, 0, 0), v3(4, 3, 0), v3(4, 3, 5)}, 0.8, 6);
  // the corners are cut into arcs, and the path stays within the bend radius of the corners it cut
  EXPECT_GT(path.size(), 4u);
  for (size_t i = 1; i < path.size(); i++) EXPECT_GT(content::len(path[i] - path[i - 1]), 1e-6);
  Mesh pipe;
  content::tube(pipe, path, 0.2, 8, 1.0, true);
  expect_consistent(pipe);
  expect_closed(pipe);
  EXPECT_LE(largest_crease(pipe), 91.0);  // only the caps meet the wall at a right angle
  // a closed ring, as a chain link is
  Mesh ring;
  std::vector<V3> loop;
  for (int i = 0; i < 12; i++) loop.push_back(v3(cos(i * M_PI / 6), sin(i * M_PI / 6), 0));
  content::tube(ring, loop, 0.1, 6, 1.0, false, true);
  expect_consistent(ring);
  expect_closed(ring);
  for (const content::Vertex& x : ring.v) {
    double from_circle = hypot(hypot(x.p.x, x.p.y) - 1, x.p.z);
    EXPECT_NEAR(from_circle, 0.1, 0.02);
  }
}

TEST(MeshToolkit, ExtrusionsOfConcaveOutlinesAreClosed) {
  // an I-beam section: twelve corners, four of them reflex
  std::vector<std::pair<double, double>> ibeam = {{0, 0},     {1, 0},     {1, 0.2}, {0.6, 0.2}, {0.6, 1.0}, {1, 1.0},
                                                  {1, 1.2},   {0, 1.2},   {0, 1.0}, {0.4, 1.0}, {0.4, 0.2}, {0, 0.2}};
  Mesh m;
  content::extrude(m, v3(0, 0, 0), v3(1, 0, 0), v3(0, 0, 1), ibeam, v3(0, -3, 0), 1.0);
  expect_consistent(m);
  expect_closed(m);
  // the caps cover exactly the outline's area
  double cap_area = 0;
  for (int f = 0; f < static_cast<int>(m.f.size()); f++) {
    V3 n = face_normal(m, f);
    if (fabs(n.y) > 0.99 * content::len(n)) cap_area += content::len(n) / 2;
  }
  EXPECT_NEAR(cap_area, 2 * (2 * 0.2 + 0.2 * 0.8), 1e-9);
  // without caps: the same sides, open at both ends
  Mesh open;
  content::extrude(open, v3(0, 0, 0), v3(1, 0, 0), v3(0, 0, 1), ibeam, v3(0, -3, 0), 1.0, false);
  expect_consistent(open);
  EXPECT_EQ(open.f.size(), 2 * ibeam.size());
  for (int f = 0; f < static_cast<int>(open.f.size()); f++) EXPECT_NEAR(face_normal(open, f).y, 0, 1e-12);
}

TEST(MeshToolkit, CablesHangInACatenaryAndChainsAreLinks) {
  std::vector<V3> c = content::catenary(v3(0, 0, 10), v3(6, 0, 8), 1.5, 20);
  ASSERT_EQ(c.size(), 21u);
  EXPECT_NEAR(content::len(c.front() - v3(0, 0, 10)), 0, 1e-9);
  EXPECT_NEAR(content::len(c.back() - v3(6, 0, 8)), 0, 1e-9);
  EXPECT_NEAR(c[10].z, 9.0 - 1.5, 1e-9);  // the middle hangs SAG below the straight line
  for (size_t i = 1; i < c.size(); i++) EXPECT_GT(c[i].x, c[i - 1].x);
  Mesh m;
  content::chain(m, content::catenary(v3(0, 0, 3), v3(0, 0, 0.01), 0, 4), 0.3, 0.03, 4, 8, 1.0);
  expect_consistent(m);
  expect_closed(m);
  // a link every 0.3 m along 3 m
  EXPECT_EQ(m.f.size(), 10u * 4 * 8 * 2);
}

TEST(MeshToolkit, GratingBarsFaceOutward) {
  Mesh m;
  content::grating(m, v3(0, 0, 1), v3(2, 0, 0), v3(0, 1, 0), 0.1, 0.02, 0.05, 1.0);
  expect_consistent(m);
  // the tops of the bars lie in the grating's plane and face up
  int tops = 0;
  for (int f = 0; f < static_cast<int>(m.f.size()); f++) {
    V3 n = content::unit(face_normal(m, f));
    if (n.z > 0.99) {
      tops++;
      for (int k = 0; k < 3; k++) EXPECT_NEAR(m.v[m.f[f][k]].p.z, 1.0, 1e-9);
    }
    EXPECT_LE(m.v[m.f[f][0]].p.z, 1.0 + 1e-9);
  }
  EXPECT_GT(tops, 10);
}

}  // namespace
