// Scene loading figures: the connectivity table of a 200,000-face object, the chunk walk of a
// generated scene of about 1,000,000 triangles beside reading the same file into memory, and the walk
// and the writing of a scene of many small objects, where the work per chunk counts.
#include <benchmark/benchmark.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <unordered_set>
#include <vector>

#include "Modules/Base/Base.h"
#include "Quarvex/records.h"
#include "Quarvex/scene_chunks.h"
#include "Quarvex/scene_load.h"

namespace {

// Blocks of the walk come from here, so each round can give them back (no Base module is loaded).
std::unordered_set<void*> blocks;
void* mem_get(size_t size, const char*) {
  void* p = malloc(size ? size : 1);
  blocks.insert(p);
  return p;
}
void free_blocks() {
  for (void* p : blocks) free(p);
  blocks.clear();
}

// A closed-off grid of W x H quads (two triangles each) in the vertex numbering of a file.
void grid(int w, int h, std::vector<_QVX_VECTOR>& verts, std::vector<_QVX_FACE>& faces) {
  verts.clear();
  faces.clear();
  for (int y = 0; y <= h; ++y)
    for (int x = 0; x <= w; ++x) verts.push_back({float(x), float(y), float((x * 7 + y * 3) % 5)});
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      int a = y * (w + 1) + x, b = a + 1, c = a + w + 2, d = a + w + 1;
      faces.push_back({a, b, c});
      faces.push_back({a, c, d});
    }
}

void BM_CalcNeighbours200k(benchmark::State& state) {
  std::vector<_QVX_VECTOR> verts;
  std::vector<_QVX_FACE> faces;
  grid(500, 200, verts, faces);  // 200,000 faces
  std::vector<_QVX_FACE> nb(faces.size());
  _QVX_OBJECT o;
  memset(&o, 0, sizeof o);
  o.FACES = int32_t(faces.size());
  o.ORIG_FACE = faces.data();
  o.NEIGHBOUR = nb.data();
  for (auto _ : state) {
    _QVX_CALCNEIGHBOURS(o);
    benchmark::DoNotOptimize(nb.data());
  }
  state.counters["faces"] = double(faces.size());
}
BENCHMARK(BM_CalcNeighbours200k)->Unit(benchmark::kMillisecond);

// The generated scene: 4 objects of 250,000 triangles with normals and texture coordinates.
const std::string& scene_file() {
  static std::string path;
  if (!path.empty()) return path;
  path = "/tmp/vyr_bench_scene.qvx";
  std::vector<_QVX_VECTOR> verts;
  std::vector<_QVX_FACE> faces;
  grid(500, 250, verts, faces);
  std::vector<_QVX_FACE> nb(faces.size(), {-1, -1, -1});
  std::vector<_QVX_TEXTCOORD> uv(verts.size(), {0.5f, 0.5f});
  _QVX_SCENE s;
  memset(&s, 0, sizeof s);
  ss_set(s.NAME, "bench");
  _QVX_MATERIAL m;
  memset(&m, 0, sizeof m);
  _QVX_OBJECT objs[4];
  memset(objs, 0, sizeof objs);
  for (_QVX_OBJECT& o : objs) {
    o.VERTICES = int32_t(verts.size());
    o.FACES = int32_t(faces.size());
    o.VERTEX = o.VERTEXNORMAL = verts.data();
    o.FACE = o.ORIG_FACE = faces.data();
    o.NEIGHBOUR = nb.data();
    o.TEXCOORD = uv.data();
    o.NORMALS = o.TEXTURE = 1;
  }
  s.MATERIALS = 1;
  s.MATERIAL = &m;
  s.OBJECTS = 4;
  s.OBJ = objs;
  _QVX_SAVESCENE(s, path);
  return path;
}

long file_size(const std::string& path) {
  FILE* f = fopen(path.c_str(), "rb");
  fseek(f, 0, SEEK_END);
  long n = ftell(f);
  fclose(f);
  return n;
}

// Times the chunk walk of the scene file that FILE makes (once) and names; the blocks are given back
// outside the timing.
template <typename File>
void chunk_walk(benchmark::State& state, File file) {
  SYS_MEMGET = mem_get;
  const std::string& path = file();
  for (auto _ : state) {
    _QVX_SCENE s;
    memset(&s, 0, sizeof s);
    FILE* f = fopen(path.c_str(), "rb");
    qvx_walk_chunks(s, f, path);
    fclose(f);
    benchmark::DoNotOptimize(s.OBJ);
    state.PauseTiming();
    free_blocks();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * file_size(path));
}

void BM_ChunkWalk1MTriangles(benchmark::State& state) { chunk_walk(state, [] { return scene_file(); }); }
BENCHMARK(BM_ChunkWalk1MTriangles)->Unit(benchmark::kMillisecond);

// A scene of 2,000 one-quad objects and 50 materials: about 100,000 mostly small chunks.
const std::string& small_objects_file(_QVX_SCENE* out = nullptr) {
  static std::string path;
  static std::vector<_QVX_VECTOR> verts{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
  static std::vector<_QVX_FACE> faces{{0, 1, 2}, {0, 2, 3}};
  static std::vector<_QVX_MATERIAL> mats(50);
  static std::vector<_QVX_OBJECT> objs(2000);
  static _QVX_SCENE s;
  if (path.empty()) {
    path = "/tmp/vyr_bench_small_objects.qvx";
    memset(&s, 0, sizeof s);
    ss_set(s.NAME, "bench");
    for (size_t n = 0; n < mats.size(); ++n) {
      memset(&mats[n], 0, sizeof mats[n]);
      ss_set(mats[n].NAME, "material" + std::to_string(n));
    }
    for (size_t n = 0; n < objs.size(); ++n) {
      _QVX_OBJECT& o = objs[n];
      memset(&o, 0, sizeof o);
      ss_set(o.NAME, "object" + std::to_string(n));
      o.VERTICES = 4;
      o.FACES = 2;
      o.MATERIAL = int32_t(n % mats.size());
      o.VERTEX = verts.data();
      o.FACE = o.ORIG_FACE = faces.data();
    }
    s.MATERIALS = int32_t(mats.size());
    s.MATERIAL = mats.data();
    s.OBJECTS = int32_t(objs.size());
    s.OBJ = objs.data();
    _QVX_SAVESCENE(s, path);
  }
  if (out) *out = s;
  return path;
}

void BM_ChunkWalkSmallObjects(benchmark::State& state) { chunk_walk(state, [] { return small_objects_file(); }); }
BENCHMARK(BM_ChunkWalkSmallObjects)->Unit(benchmark::kMillisecond);

void BM_SaveSceneSmallObjects(benchmark::State& state) {
  _QVX_SCENE s;
  small_objects_file(&s);
  const std::string path = "/tmp/vyr_bench_small_objects_out.qvx";
  for (auto _ : state) benchmark::DoNotOptimize(_QVX_SAVESCENE(s, path));
}
BENCHMARK(BM_SaveSceneSmallObjects)->Unit(benchmark::kMillisecond);

void BM_ReadFileIntoMemory(benchmark::State& state) {
  const std::string& path = scene_file();
  const long n = file_size(path);
  std::vector<uint8_t> buf(static_cast<size_t>(n));
  for (auto _ : state) {
    FILE* f = fopen(path.c_str(), "rb");
    size_t got = fread(buf.data(), 1, buf.size(), f);
    fclose(f);
    benchmark::DoNotOptimize(got);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * n);
}
BENCHMARK(BM_ReadFileIntoMemory)->Unit(benchmark::kMillisecond);

}  // namespace
