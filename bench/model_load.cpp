// Loading a large mesh: the scene file that `qvx import` makes of it, loaded by the engine's scene
// loader, beside the import library reading the same mesh from glTF and from OBJ. The mesh is a
// closed-off grid of VYR_BENCH_TRIANGLES triangles (1,000,000 unless set) with normals and texture
// coordinates, generated here into /tmp; the scene file is made by the real `qvx import` of the glTF.
// Reading the scene file's bytes into memory is the floor the loads are measured against; the chunk
// walk alone shows what of the engine's load is reading the format and what is its precalculation.
#include <benchmark/benchmark.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

#include <assimp/Importer.hpp>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include "Quarvex/records.h"
#include "Quarvex/scene_chunks.h"
#include "Quarvex/scene_load.h"
#include "Quarvex/scene_textures.h"
#include "fixtures/base.h"

namespace {

struct Files {
  std::string gltf, obj, qvx;
  long triangles = 0;
};

// The grid: W x H quads in the XY plane of the file (Y up there), gently waved in Z.
void write_models(Files& f, int w, int h) {
  const int vw = w + 1, vh = h + 1;
  std::vector<float> pos, nrm, uv;
  pos.reserve(size_t(vw) * vh * 3);
  for (int y = 0; y < vh; ++y)
    for (int x = 0; x < vw; ++x) {
      pos.insert(pos.end(), {float(x), float(y), float((x * 7 + y * 3) % 5) * 0.1f});
      nrm.insert(nrm.end(), {0.f, 0.f, 1.f});
      uv.insert(uv.end(), {float(x) / w, float(y) / h});
    }
  std::vector<uint32_t> idx;
  idx.reserve(size_t(w) * h * 6);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint32_t a = uint32_t(y * vw + x), b = a + 1, c = a + vw + 1, d = a + vw;
      idx.insert(idx.end(), {a, b, c, a, c, d});
    }
  f.triangles = long(idx.size() / 3);

  // glTF with its buffer beside it.
  const std::string bin = "/tmp/vyr_bench_mesh.bin";
  FILE* b = fopen(bin.c_str(), "wb");
  fwrite(pos.data(), 4, pos.size(), b);
  fwrite(nrm.data(), 4, nrm.size(), b);
  fwrite(uv.data(), 4, uv.size(), b);
  fwrite(idx.data(), 4, idx.size(), b);
  fclose(b);
  const size_t nv = size_t(vw) * vh, pbytes = nv * 12, ubytes = nv * 8, ibytes = idx.size() * 4;
  char json[4096];
  snprintf(json, sizeof json,
           "{\"asset\": {\"version\": \"2.0\"}, \"scene\": 0, \"scenes\": [{\"nodes\": [0]}],"
           " \"nodes\": [{\"name\": \"grid\", \"mesh\": 0}],"
           " \"meshes\": [{\"primitives\": [{\"attributes\": {\"POSITION\": 0, \"NORMAL\": 1, \"TEXCOORD_0\": 2}, \"indices\": 3}]}],"
           " \"buffers\": [{\"uri\": \"vyr_bench_mesh.bin\", \"byteLength\": %zu}],"
           " \"bufferViews\": [{\"buffer\": 0, \"byteOffset\": 0, \"byteLength\": %zu},"
           " {\"buffer\": 0, \"byteOffset\": %zu, \"byteLength\": %zu},"
           " {\"buffer\": 0, \"byteOffset\": %zu, \"byteLength\": %zu},"
           " {\"buffer\": 0, \"byteOffset\": %zu, \"byteLength\": %zu}],"
           " \"accessors\": [{\"bufferView\": 0, \"componentType\": 5126, \"count\": %zu, \"type\": \"VEC3\", \"min\": [0, 0, 0], \"max\": [%d, %d, 0.4]},"
           " {\"bufferView\": 1, \"componentType\": 5126, \"count\": %zu, \"type\": \"VEC3\"},"
           " {\"bufferView\": 2, \"componentType\": 5126, \"count\": %zu, \"type\": \"VEC2\"},"
           " {\"bufferView\": 3, \"componentType\": 5125, \"count\": %zu, \"type\": \"SCALAR\"}]}\n",
           2 * pbytes + ubytes + ibytes, pbytes, pbytes, pbytes, 2 * pbytes, ubytes, 2 * pbytes + ubytes, ibytes, nv, w,
           h, nv, nv, idx.size());
  f.gltf = "/tmp/vyr_bench_mesh.gltf";
  FILE* g = fopen(f.gltf.c_str(), "wb");
  fputs(json, g);
  fclose(g);

  // OBJ: the same vertices, normals and texture coordinates, one index for all three.
  f.obj = "/tmp/vyr_bench_mesh.obj";
  FILE* o = fopen(f.obj.c_str(), "wb");
  std::vector<char> big(1 << 20);
  setvbuf(o, big.data(), _IOFBF, big.size());
  for (size_t i = 0; i < nv; ++i) fprintf(o, "v %g %g %g\n", pos[i * 3], pos[i * 3 + 1], pos[i * 3 + 2]);
  for (size_t i = 0; i < nv; ++i) fprintf(o, "vn 0 0 1\n");
  for (size_t i = 0; i < nv; ++i) fprintf(o, "vt %g %g\n", uv[i * 2], uv[i * 2 + 1]);
  for (size_t t = 0; t < idx.size(); t += 3)
    fprintf(o, "f %u/%u/%u %u/%u/%u %u/%u/%u\n", idx[t] + 1, idx[t] + 1, idx[t] + 1, idx[t + 1] + 1, idx[t + 1] + 1,
            idx[t + 1] + 1, idx[t + 2] + 1, idx[t + 2] + 1, idx[t + 2] + 1);
  fclose(o);
}

const Files& files() {
  static Files f;
  if (!f.qvx.empty()) return f;
  long want = 1000000;
  if (const char* env = getenv("VYR_BENCH_TRIANGLES")) want = std::max(2L, atol(env));
  // Two triangles per quad, a grid twice as wide as high.
  int h = 1;
  while (long(2 * h) * (2 * h) * 2 < want) ++h;
  int w = int((want + 2 * h - 1) / (2 * h));
  write_models(f, w, h);
  f.qvx = "/tmp/vyr_bench_mesh.qvx";
  const std::string cmd = std::string(VYR_RUN_DIR) + "/qvx import " + f.gltf + " --out " + f.qvx + " > /dev/null 2>&1";
  if (system(cmd.c_str()) != 0) {
    fprintf(stderr, "qvx import failed: %s\n", cmd.c_str());
    exit(1);
  }
  return f;
}

// Times READ (the scene file read into a cleared scene record) over the benchmark's iterations; the
// check that the record holds the mesh and its release are not timed.
template <typename Read>
void engine_load(benchmark::State& state, Read read) {
  // The load takes its arrays from the Base services module, as in the program and `qvx`.
  fixture_start_base();
  const Files& f = files();
  for (auto _ : state) {
    _QVX_SCENE s;
    memset(&s, 0, sizeof s);
    read(s, f.qvx);
    benchmark::DoNotOptimize(s.OBJ);
    state.PauseTiming();
    if (s.OBJECTS != 1 || s.OBJ[0].FACES != f.triangles) state.SkipWithError("the scene file does not hold the mesh");
    _QVX_FREESCENE(s);
    state.ResumeTiming();
  }
  state.counters["triangles"] = double(f.triangles);
}

void BM_QvxEngineLoad(benchmark::State& state) {
  engine_load(state, [](_QVX_SCENE& s, const std::string& path) { _QVX_LOADSCENE(s, path); });
}

// The chunk walk alone: the scene file's arrays read into their records, without the checks and the
// precalculation (face normals and centres, shadow-volume storage) of the full load.
void BM_QvxChunkWalk(benchmark::State& state) {
  engine_load(state, [](_QVX_SCENE& s, const std::string& path) {
    FILE* in = fopen(path.c_str(), "rb");
    if (!in) return;
    qvx_walk_chunks(s, in, path);
    fclose(in);
  });
}

void assimp_load(benchmark::State& state, const std::string& path, unsigned flags) {
  const Files& f = files();
  for (auto _ : state) {
    Assimp::Importer imp;
    const aiScene* sc = imp.ReadFile(path, flags);
    benchmark::DoNotOptimize(sc);
    state.PauseTiming();
    long faces = 0;
    for (unsigned m = 0; sc && m < sc->mNumMeshes; ++m) faces += sc->mMeshes[m]->mNumFaces;
    if (faces != f.triangles) state.SkipWithError("the import library did not read the mesh");
    imp.FreeScene();
    state.ResumeTiming();
  }
  state.counters["triangles"] = double(f.triangles);
}

// What `qvx import` asks of the library: triangles, welded vertices, normals.
const unsigned kImportFlags = aiProcess_Triangulate | aiProcess_JoinIdenticalVertices | aiProcess_SortByPType |
                              aiProcess_GenSmoothNormals | aiProcess_ValidateDataStructure;

void BM_AssimpGltf(benchmark::State& state) { assimp_load(state, files().gltf, kImportFlags); }
void BM_AssimpObj(benchmark::State& state) { assimp_load(state, files().obj, kImportFlags); }
// The library's reading alone, without any of its processing steps.
void BM_AssimpGltfNoProcessing(benchmark::State& state) { assimp_load(state, files().gltf, 0); }
void BM_AssimpObjNoProcessing(benchmark::State& state) { assimp_load(state, files().obj, 0); }

void BM_ReadQvxBytes(benchmark::State& state) {
  const Files& f = files();
  std::vector<char> buf;
  for (auto _ : state) {
    FILE* in = fopen(f.qvx.c_str(), "rb");
    fseek(in, 0, SEEK_END);
    buf.resize(size_t(ftell(in)));
    fseek(in, 0, SEEK_SET);
    size_t got = fread(buf.data(), 1, buf.size(), in);
    fclose(in);
    benchmark::DoNotOptimize(got);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(buf.size()));
}

BENCHMARK(BM_ReadQvxBytes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QvxEngineLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QvxChunkWalk)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AssimpGltf)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AssimpObj)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AssimpGltfNoProcessing)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AssimpObjNoProcessing)->Unit(benchmark::kMillisecond);

}  // namespace
