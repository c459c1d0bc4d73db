// The per-frame work of a stencil shadow on the processor: faces classified against the light, the
// silhouette found through the neighbour table and its quads extruded, for closed meshes (tori) of
// growing face counts. The figures show the cost per face staying flat as the mesh grows.
#include <benchmark/benchmark.h>
#include <math.h>
#include <string.h>

#include <vector>

#include "Quarvex/records.h"
#include "Quarvex/scene_load.h"
#include "Quarvex/shadows.h"
#include "Quarvex/vector_math.h"

namespace {

struct Torus {
  _QVX_SCENE scene;
  _QVX_OBJECT obj;
  std::vector<_QVX_VECTOR> vertex, centre, normal, volume;
  std::vector<_QVX_FACE> face, neighbour, volume_index;
  std::vector<uint8_t> lit, contour;

  // RINGS x SEGMENTS quads of two triangles, every vertex shared, so every edge has a neighbour.
  Torus(int rings, int segments) {
    for (int i = 0; i < rings; i++)
      for (int j = 0; j < segments; j++) {
        const double u = 2 * M_PI * i / rings, v = 2 * M_PI * j / segments;
        vertex.push_back({float((3 + cos(v)) * cos(u)), float((3 + cos(v)) * sin(u)), float(sin(v))});
      }
    auto at = [&](int i, int j) { return (i % rings) * segments + (j % segments); };
    for (int i = 0; i < rings; i++)
      for (int j = 0; j < segments; j++) {
        face.push_back({at(i, j), at(i + 1, j), at(i + 1, j + 1)});
        face.push_back({at(i, j), at(i + 1, j + 1), at(i, j + 1)});
      }
    const size_t f = face.size();
    for (const _QVX_FACE& t : face) {
      const _QVX_VECTOR a = vertex[t.A], b = vertex[t.B], c = vertex[t.C];
      normal.push_back(VECTOR_NORMALIZE(VECTOR_CROSS(VECTOR_SUB(a, b), VECTOR_SUB(c, b))));
      centre.push_back(VECTOR_SCALE(VECTOR_ADD(VECTOR_ADD(a, b), c), 1.0f / 3));
    }
    neighbour.resize(f);
    lit.resize(f);
    contour.resize(3 * f);
    volume.resize(12 * f);
    for (size_t q = 0; q < 3 * f; q++) {
      const int32_t v = int32_t(4 * q);
      volume_index.push_back({v, v + 1, v + 2});
      volume_index.push_back({v + 2, v + 3, v});
    }
    memset(&obj, 0, sizeof obj);
    obj.VISIBLE = obj.CASTSHADOW = 1;
    obj.VERTICES = int32_t(vertex.size());
    obj.FACES = int32_t(f);
    obj.VERTEX = vertex.data();
    obj.FACE = obj.ORIG_FACE = face.data();
    obj.NEIGHBOUR = neighbour.data();
    obj.FACECENTER = centre.data();
    obj.FACENORMAL = normal.data();
    obj.LIGHTVISIBLE = lit.data();
    obj.CONTOUR = contour.data();
    _QVX_CALCNEIGHBOURS(obj);
    memset(&scene, 0, sizeof scene);
    scene.OBJECTS = 1;
    scene.OBJ = &obj;
    scene.VOLUMEARRAY = volume.data();
    scene.VOLUMEARRAYINDEX = volume_index.data();
    scene.INFINITY = 1000;
  }
};

void BM_ShadowVolume(benchmark::State& state) {
  const int n = int(state.range(0));
  Torus t(n, n / 2);
  _QVX_INFINITY = t.scene.INFINITY;
  const _QVX_VECTOR light{2, 3, 10}, position{0, 0, 0};
  for (auto _ : state) {
    t.scene.VOLUMEARRAYLENGTH = 0;
    _QVX_FACE_VISIBLE(t.obj, light, position);
    _QVX_SCAN_CONTOUR(t.obj);
    _QVX_CALC_VOLUME(t.scene, t.obj, light, position);
    benchmark::DoNotOptimize(t.scene.VOLUMEARRAYLENGTH);
  }
  state.SetItemsProcessed(state.iterations() * t.obj.FACES);
  state.counters["quads"] = t.scene.VOLUMEARRAYLENGTH;
}
BENCHMARK(BM_ShadowVolume)->Arg(32)->Arg(128)->Arg(512);

}  // namespace
