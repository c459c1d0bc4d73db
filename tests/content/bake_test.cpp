// The light baker on small scenes of its own: charts that never overlap and keep their padding inside
// the page, light that falls (a box on a plane is darker at its foot than in the open), objects that
// move keep the GL's lights, and the same pages from any number of threads. Last, the generator
// writes the same bytes as the build's run tree.
#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "content/bake/atlas.h"
#include "content/bake/baker.h"
#include "content/mesh.h"
#include "content/scene_writer.h"

namespace content {
namespace {

using bake::Chart;

TEST(BakeAtlas, ChartsStayApartAndInsideThePageWithTheirPadding) {
  Mesh m;
  box(m, v3(0, 0, 0), v3(3, 2, 1), 1);
  cylinder(m, v3(5, 0, 0), v3(0, 0, 4), 1.0, 12, true, 1);
  grid(m, v3(-30, -30, 0), v3(60, 0, 0), v3(0, 60, 0), 12, 12, 3);  // larger than a chart may be
  const int pad = 2, size = 512, limit = 128;
  bake::ObjectLayout lo = bake::make_charts(m, 4.0, pad, limit);
  ASSERT_GT(lo.charts.size(), 6u);
  bake::Shelf shelf{size};
  std::vector<Chart*> all;
  for (Chart& c : lo.charts) all.push_back(&c);
  ASSERT_TRUE(bake::pack(shelf, all));
  for (size_t i = 0; i < lo.charts.size(); i++) {
    const Chart& a = lo.charts[i];
    EXPECT_LE(a.w, limit);
    EXPECT_TRUE(a.x >= 0 && a.y >= 0 && a.x + a.w <= size && a.y + a.h <= size) << "chart " << i;
    for (size_t j = i + 1; j < lo.charts.size(); j++) {
      const Chart& b = lo.charts[j];
      bool apart = a.x + a.w <= b.x || b.x + b.w <= a.x || a.y + a.h <= b.y || b.y + b.h <= a.y;
      EXPECT_TRUE(apart) << "charts " << i << " and " << j;
    }
  }
  for (size_t f = 0; f < m.f.size(); f++) {
    const Chart& c = lo.charts[lo.chart_of_face[f]];
    for (int k = 0; k < 3; k++) {
      EXPECT_GE(lo.corner[f][k][0], pad);
      EXPECT_GE(lo.corner[f][k][1], pad);
      EXPECT_LE(lo.corner[f][k][0], c.w - pad);
      EXPECT_LE(lo.corner[f][k][1], c.h - pad);
    }
  }
  // a page with no room left takes nothing and keeps its state
  bake::Shelf full = shelf;
  std::vector<Chart> big(1);
  big[0].w = big[0].h = size;
  EXPECT_FALSE(bake::pack(full, {&big[0]}));
  EXPECT_EQ(full.x, shelf.x);
  EXPECT_EQ(full.y, shelf.y);
}

// A 16 m plane, a 2 m box standing on it, a lamp above and 4 m to the side of it, and a crate that moves.
SceneDesc box_on_plane() {
  SceneDesc s;
  s.name = "probe";
  int plain = add_material(s, material("plain", "", v3(0.5, 0.5, 0.5), v3(0.8, 0.8, 0.8), v3(0, 0, 0), 0));
  Obj floor;
  floor.name = "floor";
  floor.material = plain;
  grid(floor.mesh, v3(-8, -8, 0), v3(16, 0, 0), v3(0, 16, 0), 32, 32, 2);
  add_object(s, floor);
  Obj b;
  b.name = "box";
  b.material = plain;
  box(b.mesh, v3(-1, -1, 0), v3(1, 1, 2), 1, false, 1, false);
  add_object(s, b);
  Obj crate;
  crate.name = "crate";
  crate.material = plain;
  box(crate.mesh, v3(5, 5, 0), v3(6, 6, 1), 1);
  crate.poskeys = {key(0, v3(0, 0, 0)), key(100, v3(0, 1, 0))};
  add_object(s, crate);
  s.lights = {{"lamp", v3(4, 0, 10), v3(0.1, 0.1, 0.1), v3(0.7, 0.7, 0.7), v3(0, 0, 0), {}}};
  return s;
}

bake::Settings small_settings(int threads) {
  bake::Settings st;
  st.page = 256;
  st.scale = 2;
  st.density = 12;
  st.max_pages = 1;
  st.rays = 64;
  st.threads = threads;
  return st;
}

double brightness_at(const SceneDesc& s, const tex::Image& page, int obj, V3 where) {
  const Mesh& m = s.objs[obj].mesh;
  const Vertex* best = &m.v[0];
  for (const Vertex& v : m.v)
    if (len(v.p - where) < len(best->p - where)) best = &v;
  EXPECT_LT(len(best->p - where), 0.05);
  tex::Rgb c = page.sample(best->u, best->v);
  return (c.r + c.g + c.b) / 3;
}

TEST(Bake, ABoxOnAPlaneIsDarkerAtItsFootThanInTheOpen) {
  SceneDesc s = box_on_plane();
  std::vector<bake::Page> pages = bake::bake_scene(s, small_settings(2), {});
  ASSERT_EQ(pages.size(), 1u);
  const tex::Image& page = pages[0].image;
  // points half a metre from two of the box's sides, each against a point in the open about as far
  // from the lamp, and one in the box's shadow
  double foot = brightness_at(s, page, 0, v3(1.5, 0, 0));
  double open = brightness_at(s, page, 0, v3(6.5, 0, 0));
  double side = brightness_at(s, page, 0, v3(0, 1.5, 0));
  double open_side = brightness_at(s, page, 0, v3(7.5, 1.5, 0));
  double shadow = brightness_at(s, page, 0, v3(-1.5, 0, 0));
  EXPECT_LT(foot, open * 0.85) << "foot " << foot << " open " << open;
  EXPECT_LT(side, open_side * 0.9) << "side " << side << " open " << open_side;
  EXPECT_LT(shadow, foot * 0.6) << "shadow " << shadow << " foot " << foot;
  EXPECT_GT(open, 0.2);

  // the static objects draw the page unlit; the moving crate keeps its lit material
  for (int i : {0, 1}) {
    const _QVX_MATERIAL& m = s.materials[s.objs[i].material];
    EXPECT_EQ(ss_str(m.TEXTNAME), pages[0].name);
    EXPECT_EQ(m.RECEIVELIGHT, 0);
    EXPECT_EQ(m.AMBIENT.R, 1.0f);
  }
  EXPECT_EQ(s.objs[2].material, 0);
  EXPECT_EQ(s.objs[2].mesh.f.size(), 12u);
}

TEST(Bake, TheSamePagesFromAnyNumberOfThreads) {
  std::vector<std::vector<float>> px;
  for (int threads : {1, 2, 3}) {
    SceneDesc s = box_on_plane();
    std::vector<bake::Page> pages = bake::bake_scene(s, small_settings(threads), {});
    ASSERT_EQ(pages.size(), 1u);
    px.push_back(pages[0].image.px);
  }
  EXPECT_TRUE(px[0] == px[1]);
  EXPECT_TRUE(px[0] == px[2]);
}

std::vector<unsigned char> read_all(const std::string& path) {
  std::vector<unsigned char> out;
  FILE* f = fopen(path.c_str(), "rb");
  if (!f) return out;
  unsigned char buf[65536];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, f)) > 0) out.insert(out.end(), buf, buf + n);
  fclose(f);
  return out;
}

TEST(Generator, WritesTheSameBytesAsTheRunTree) {
  char dir[] = "/tmp/vyr_content_XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  std::string cmd = std::string(VYR_CONTENT_GEN) + " " + dir + " > /dev/null";
  ASSERT_EQ(system(cmd.c_str()), 0);
  std::string list = std::string("cd ") + dir + " && find . -type f | sort";
  FILE* p = popen(list.c_str(), "r");
  ASSERT_NE(p, nullptr);
  char line[1024];
  int files = 0;
  while (fgets(line, sizeof line, p)) {
    std::string rel(line);
    rel.erase(rel.find_last_not_of("\n") + 1);
    std::vector<unsigned char> fresh = read_all(std::string(dir) + "/" + rel);
    std::vector<unsigned char> built = read_all(std::string(VYR_RUN_DIR) + "/" + rel);
    EXPECT_FALSE(fresh.empty()) << rel;
    EXPECT_TRUE(fresh == built) << rel;
    files++;
  }
  pclose(p);
  EXPECT_GT(files, 40);
  EXPECT_EQ(system((std::string("rm -rf ") + dir).c_str()), 0);
}

}  // namespace
}  // namespace content
