// The main scene pass over a scene of many objects, against a bare loop of glDrawElements over the
// same buffer objects with the state set once: the ratio is the cost of the per-object work of the
// pass (material state, matrices, texture and light set-up, statistics).
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "fixtures/gl_window.h"
#include "fixtures/scene_build.h"
#include "Modules/GL/GL.h"
#include "Quarvex/framebuffer.h"
#include "Quarvex/render_passes.h"

namespace {

constexpr int kGrid = 16;   // objects per row and column
constexpr int kCells = 12;  // quads per object edge: 2 * 12 * 12 = 288 triangles per object

// A flat grid of CELLS x CELLS quads facing the camera, centred on (cx, y, cz), SIZE wide.
void add_grid(BuiltScene& b, int32_t material, float cx, float y, float cz, float size, int32_t pass) {
  const int32_t first = b.add_wall(material, cx - size / 2, cz - size / 2, cx + size / 2, cz + size / 2, y, pass);
  std::vector<_QVX_VECTOR>& v = b.vertices[first];
  std::vector<_QVX_VECTOR>& n = b.normals[first];
  std::vector<_QVX_TEXTCOORD>& t = b.texcoords[first];
  std::vector<_QVX_FACE>& f = b.faces[first];
  v.clear();
  n.clear();
  t.clear();
  f.clear();
  for (int j = 0; j <= kCells; j++)
    for (int i = 0; i <= kCells; i++) {
      v.push_back({cx - size / 2 + size * i / kCells, y, cz - size / 2 + size * j / kCells});
      n.push_back({0, -1, 0});
      t.push_back({static_cast<float>(i) / kCells, static_cast<float>(j) / kCells});
    }
  for (int j = 0; j < kCells; j++)
    for (int i = 0; i < kCells; i++) {
      const int32_t a = j * (kCells + 1) + i, b2 = a + 1, c = a + kCells + 2, d = a + kCells + 1;
      f.push_back({a, b2, c});
      f.push_back({a, c, d});
    }
  b.obj(first).VERTICES = static_cast<int32_t>(v.size());
  b.obj(first).FACES = static_cast<int32_t>(f.size());
}

// A 16 x 16 wall of grids filling most of the view. UNIFORM: every object lit and textured with one
// material, so that a bare loop with the state set once draws exactly what the pass draws. Otherwise
// four materials in turn (unlit, lit, textured, blended in a later pass).
struct BenchScene {
  BuiltScene b;
  GLuint texture = 0;

  explicit BenchScene(bool uniform) {
    fixture_gl_context_or_exit(640, 480, false);
    std::vector<GLubyte> texels(64 * 64 * 4);
    for (size_t i = 0; i < texels.size(); i++) texels[i] = static_cast<GLubyte>(i * 7);
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 64, 64, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());

    b.set_test_camera();
    _QVX_MATERIAL plain = BuiltScene::material(0.8f, 0.3f, 0.2f);
    _QVX_MATERIAL lit = BuiltScene::material(0.2f, 0.2f, 0.2f);
    lit.RECEIVELIGHT = 1;
    lit.DIFFUSE = {0.7f, 0.7f, 0.9f};
    lit.SHINE = 20;
    _QVX_MATERIAL textured = BuiltScene::material(1, 1, 1);
    textured.TEXTURED = 1;
    textured.TEXTURE = static_cast<int32_t>(texture);
    _QVX_MATERIAL blended = BuiltScene::material(0.3f, 0.6f, 0.3f);
    blended.BLEND = 2;
    blended.CONSTANTALPHA = 0.5f;
    blended.DEPTHTEST = 1;
    _QVX_MATERIAL lit_textured = lit;
    lit_textured.TEXTURED = 1;
    lit_textured.TEXTURE = static_cast<int32_t>(texture);
    int32_t mats[4];
    if (uniform) {
      mats[0] = mats[1] = mats[2] = mats[3] = b.add_material(lit_textured);
    } else {
      mats[0] = b.add_material(plain);
      mats[1] = b.add_material(lit);
      mats[2] = b.add_material(textured);
      mats[3] = b.add_material(blended);
    }
    const float step = 20.0f / kGrid;
    for (int j = 0; j < kGrid; j++)
      for (int i = 0; i < kGrid; i++) {
        const int k = (i + j) % 4;
        add_grid(b, mats[k], -10 + step * (i + 0.5f), 0, -7.5f + 0.75f * step * (j + 0.5f), step * 0.9f,
                 (!uniform && k == 3) ? 1 : 0);
      }
    b.finish();
    for (int l = 0; l < 2; l++) {
      _QVX_LIGHT& light = b.scene.LIGHT[l];
      light.ENABLED = 1;
      light.POS = vec(l ? 5.0f : -5.0f, -6, 3);
      light.DIFFUSE = {0.8f, 0.8f, 0.8f};
    }
  }
};

BenchScene& scene(bool uniform) {
  static BenchScene* scenes[2] = {nullptr, nullptr};
  if (!scenes[uniform]) scenes[uniform] = new BenchScene(uniform);
  return *scenes[uniform];
}

// One untimed pass first: the software rasteriser compiles its code for each new combination of
// state on first use, which would otherwise be timed in whichever benchmark meets it first.
void warm_up(BenchScene& s) {
  _QVX_CLEAR();
  _QVX_RENDERSCENEANIM(s.b.scene, 0);
  glFinish();
}

void pass(benchmark::State& state, bool uniform) {
  BenchScene& s = scene(uniform);
  warm_up(s);
  for (auto _ : state) {
    _QVX_CLEAR();
    _QVX_RENDERSCENEANIM(s.b.scene, 0);
    glFinish();
  }
  state.counters["objects"] = s.b.scene.OBJECTS;
  state.counters["triangles"] = s.b.scene.OBJECTS * 2 * kCells * kCells;
}

void BM_RenderSceneAnim(benchmark::State& state) { pass(state, true); }
BENCHMARK(BM_RenderSceneAnim)->Unit(benchmark::kMillisecond);

// The same buffers drawn in the same order with the camera, lights and material state that one pass
// of the uniform scene leaves behind, set once.
void BM_BareDrawElements(benchmark::State& state) {
  BenchScene& s = scene(true);
  warm_up(s);  // also leaves the camera, lights and material state of the pass in place
  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_NORMAL_ARRAY);
  glEnableClientState(GL_TEXTURE_COORD_ARRAY);
  for (auto _ : state) {
    _QVX_CLEAR();
    for (int32_t i = 0; i < s.b.scene.OBJECTS; i++) {
      const _QVX_OBJECT& o = s.b.scene.OBJ[i];
      glBindBufferARB(GL_ARRAY_BUFFER_ARB, static_cast<GLuint>(o.VERTEXVBO));
      glVertexPointer(3, GL_FLOAT, 12, nullptr);
      glBindBufferARB(GL_ARRAY_BUFFER_ARB, static_cast<GLuint>(o.NORMALVBO));
      glNormalPointer(GL_FLOAT, 12, nullptr);
      glBindBufferARB(GL_ARRAY_BUFFER_ARB, static_cast<GLuint>(o.UVWVBO));
      glTexCoordPointer(2, GL_FLOAT, 8, nullptr);
      glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, static_cast<GLuint>(o.FACEVBO));
      glDrawElements(GL_TRIANGLES, o.FACES * 3, GL_UNSIGNED_INT, nullptr);
    }
    glFinish();
  }
  glDisableClientState(GL_VERTEX_ARRAY);
  glDisableClientState(GL_NORMAL_ARRAY);
  glDisableClientState(GL_TEXTURE_COORD_ARRAY);
  glBindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
  glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, 0);
}
BENCHMARK(BM_BareDrawElements)->Unit(benchmark::kMillisecond);

// The uniform scene without the anisotropy set-up of its textured objects.
void BM_RenderSceneAnimNoAniso(benchmark::State& state) {
  _QVX_ANISO = 0;
  pass(state, true);
  _QVX_ANISO = 1;
}
BENCHMARK(BM_RenderSceneAnimNoAniso)->Unit(benchmark::kMillisecond);

// Four materials in turn and two passes: what the state changes between objects cost on top.
void BM_RenderSceneAnimMixedMaterials(benchmark::State& state) { pass(state, false); }
BENCHMARK(BM_RenderSceneAnimMixedMaterials)->Unit(benchmark::kMillisecond);

}  // namespace
