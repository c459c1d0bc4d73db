// Scene textures, the scene release and the mesh dump, on hand-made scene records and on scenes written
// and loaded by the scene unit itself.
#include <dlfcn.h>
#include <link.h>
#include <gtest/gtest.h>
#include <malloc.h>
#include <stdlib.h>
#include <string.h>

#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "Modules/Base/Base.h"
#include "Modules/GL/GL.h"
#include "Quarvex/records.h"
#include "Quarvex/scene_chunks.h"
#include "Quarvex/scene_load.h"
#include "Quarvex/scene_textures.h"
#include "Quarvex/txman.h"
#include "support/gl_context.h"
#include "support/vyr_test.h"
#include "texture_fixtures.h"

namespace {

std::string read_all(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

const TXNODE* slot_of(int32_t texture) {
  for (const TXNODE& n : TEXTURES)
    if (n.TEXTURE == texture && !n.EMPTY && n.UPLOADED) return &n;
  return nullptr;
}

int live_slots() {
  int n = 0;
  for (const TXNODE& s : TEXTURES) n += !s.EMPTY && s.UPLOADED;
  return n;
}

// A scene record whose arrays live in this object.
struct HandScene {
  _QVX_SCENE s{};
  std::vector<_QVX_MATERIAL> materials;
  std::vector<_QVX_OBJECT> objects;
  std::vector<std::vector<_QVX_VECTOR>> vertices;
  std::vector<std::vector<_QVX_FACE>> faces;

  _QVX_MATERIAL& material(const std::string& texture, uint8_t textured, int32_t magtype) {
    materials.emplace_back();
    _QVX_MATERIAL& m = materials.back();
    memset(&m, 0, sizeof m);
    ss_set(m.TEXTNAME, texture);
    m.TEXTURED = textured;
    m.MAGTYPE = magtype;
    m.TEXTURETYPE = 24;
    return m;
  }
  _QVX_OBJECT& object(const std::string& name) {
    objects.emplace_back();
    _QVX_OBJECT& o = objects.back();
    memset(&o, 0, sizeof o);
    ss_set(o.NAME, name);
    return o;
  }
  // Points the record at the arrays; call after the last material or object was added.
  _QVX_SCENE& finish() {
    s.MATERIALS = static_cast<int32_t>(materials.size());
    s.MATERIAL = materials.empty() ? nullptr : materials.data();
    s.OBJECTS = static_cast<int32_t>(objects.size());
    s.OBJ = objects.empty() ? nullptr : objects.data();
    for (size_t i = 0; i < objects.size() && i < vertices.size(); ++i) {
      objects[i].VERTICES = static_cast<int32_t>(vertices[i].size());
      objects[i].VERTEX = vertices[i].data();
      objects[i].FACES = static_cast<int32_t>(faces[i].size());
      objects[i].FACE = faces[i].data();
    }
    return s;
  }
};

}  // namespace

TEST(SceneTextures, LoadResolvesNamesSharesAndFreeGivesBack) {
  start_textures();
  TempDir dir;
  const uint8_t rgba[4] = {10, 20, 30, 40};
  write_png(dir.file("metal.png"), 4, 4, 4, rgba);
  write_png(dir.file("env.png"), 4, 4, 3, rgba);
  write_png(dir.file("spark.png"), 4, 4, 4, rgba);
  // The loader tells formats by their contents: an RGB picture under the material's name.
  write_png(dir.file("$FrameBuffer$.jpg"), 4, 4, 3, rgba);

  HandScene h;
  h.material("$framebuffer$.jpg", 1, 3);
  h.material("$FrameBuffer$.jpg", 1, 1);
  h.material("metal.png", 1, 3);
  h.material("metal.png", 1, 3);
  _QVX_MATERIAL& env_only = h.material("metal.png", 0, 1);
  env_only.ENVMAP = 1;
  ss_set(env_only.ENVTEXTNAME, "env.png");
  _QVX_OBJECT& emitter = h.object("emitter");
  emitter.PARTICLE.ENABLED = 1;
  ss_set(emitter.PARTICLE.TEXTURENAME, "spark.png");
  _QVX_OBJECT& disabled = h.object("disabled");
  ss_set(disabled.PARTICLE.TEXTURENAME, "spark.png");
  h.object("unnamed").PARTICLE.ENABLED = 1;
  _QVX_SCENE& scene = h.finish();

  const uint32_t saved_fb = _QVX_FRAME_BUFFER_TEXTURE[0];
  _QVX_FRAME_BUFFER_TEXTURE[0] = 4242;
  _QVX_LOADTEXTURES(scene, dir.path());
  _QVX_FRAME_BUFFER_TEXTURE[0] = saved_fb;  // a later change does not reach the material

  const _QVX_MATERIAL* m = scene.MATERIAL;
  EXPECT_EQ(m[0].TEXTURE, 4242);
  EXPECT_EQ(m[0].TEXTURETYPE, 24);

  // A name differing only in letter case is a file like any other.
  ASSERT_NE(slot_of(m[1].TEXTURE), nullptr);
  EXPECT_EQ(ss_str(slot_of(m[1].TEXTURE)->NAME), dir.path() + "/$FrameBuffer$.jpg");
  EXPECT_EQ(slot_of(m[1].TEXTURE)->TEXTTYPE, 1);
  EXPECT_EQ(m[1].TEXTURETYPE, 24);

  ASSERT_NE(slot_of(m[2].TEXTURE), nullptr);
  EXPECT_EQ(m[2].TEXTURE, m[3].TEXTURE);
  EXPECT_EQ(slot_of(m[2].TEXTURE)->REQS, 2);
  EXPECT_EQ(m[2].TEXTURETYPE, 32);

  EXPECT_EQ(m[4].TEXTURE, 0) << "not textured: only the environment map";
  ASSERT_NE(slot_of(m[4].ENVTEXTURE), nullptr);
  EXPECT_EQ(slot_of(m[4].ENVTEXTURE)->TEXTTYPE, 3);

  ASSERT_NE(slot_of(scene.OBJ[0].PARTICLE.TEXTURE), nullptr);
  EXPECT_EQ(slot_of(scene.OBJ[0].PARTICLE.TEXTURE)->TEXTTYPE, 3);
  EXPECT_EQ(scene.OBJ[1].PARTICLE.TEXTURE, 0);
  EXPECT_EQ(scene.OBJ[2].PARTICLE.TEXTURE, 0);
  EXPECT_EQ(live_slots(), 4);

  const int32_t metal = m[2].TEXTURE;
  _QVX_FREETEXTURES(scene);
  EXPECT_EQ(live_slots(), 0);
  EXPECT_EQ(m[2].TEXTURE, metal) << "no field is cleared";
  EXPECT_EQ(m[0].TEXTURE, 4242);
}

TEST(SceneTextures, DumpMeshWritesVerticesAndFaces) {
  fixture_start_base();
  TempDir dir;
  HandScene h;
  h.object("tri");
  h.vertices.push_back({{0, 0, 0}, {1.5f, 0, 0}, {0, -0.25f, 2}});
  h.faces.push_back({{0, 1, 2}});
  _QVX_SCENE& scene = h.finish();

  _QVX_DUMPMESH(scene, dir.file("mesh"));
  EXPECT_EQ(read_all(dir.file("meshv")),
            "tri\r\n \r\n1 0.0000 0.0000 0.0000\r\n2 1.5000 0.0000 0.0000\r\n3 0.0000 -0.2500 2.0000\r\n");
  EXPECT_EQ(read_all(dir.file("meshf")), "tri\r\n \r\n1 0 1 2\r\n");

  // Files that cannot be created: one line each, naming the file.
  StderrCapture cap;
  _QVX_DUMPMESH(scene, dir.file("no/such/mesh"));
  std::string log = cap.stop();
  EXPECT_NE(log.find(dir.file("no/such/meshv")), std::string::npos) << log;
  EXPECT_NE(log.find(dir.file("no/such/meshf")), std::string::npos) << log;
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 2) << log;
}

namespace {

// Writes a scene of one object (a grid of FACES triangles with every optional array and track), camera
// tracks and a light track with the scene unit's own writer, as file version 1.MINOR.
void write_scene(const std::string& path, int32_t faces, uint8_t minor) {
  HandScene h;
  ss_set(h.s.NAME, "released");
  h.material("metal.png", 1, 3);
  _QVX_OBJECT& o = h.object("grid");
  std::vector<_QVX_VECTOR> v;
  std::vector<_QVX_FACE> f;
  for (int32_t i = 0; i < faces; ++i) {
    int32_t b = static_cast<int32_t>(v.size());
    float x = static_cast<float>(i);
    v.push_back({x, 0, 0});
    v.push_back({x + 1, 0, 0});
    v.push_back({x, 1, 0});
    f.push_back({b, b + 1, b + 2});
  }
  h.vertices.push_back(v);
  h.faces.push_back(f);
  std::vector<_QVX_RGB> colors(v.size(), {1, 1, 1});
  std::vector<_QVX_TEXTCOORD> uv(v.size(), {0, 0});
  std::vector<_QVX_VECTOR> normals(v.size(), {0, 0, 1});
  std::vector<uint16_t> strip = {0, 1, 2};
  std::vector<_QVX_KEYVECTOR> keys = {{0, 0, 0, 0}, {10, 1, 1, 1}};
  std::vector<_QVX_KEYQUAT> rot = {{0, 0, 0, 0, 1}};
  std::vector<_QVX_VECTOR> cam_ease;  // not stored in the file
  o.COLOR = o.TEXTURE = o.NORMALS = 1;
  o.CVERTEX = colors.data();
  o.TEXCOORD = uv.data();
  o.VERTEXNORMAL = normals.data();
  o.ORIG_FACE = f.data();
  o.STRIP = strip.data();
  o.STRIPLENGTH = 3;
  o.POSKEYS = 2;
  o.POSITION = keys.data();
  o.ROTKEYS = 1;
  o.ROTATE = rot.data();
  o.SCALEKEYS = 2;
  o.SCALE = keys.data();
  _QVX_SCENE& s = h.finish();
  s.OBJ[0].ORIG_FACE = s.OBJ[0].FACE;
  s.CAMPOSKEYS = s.CAMTARGETKEYS = 2;
  s.CAMPOSITION = s.CAMTARGET = keys.data();
  s.LIGHT[0].POSKEYS = 2;
  s.LIGHT[0].POSITION = keys.data();
  const uint8_t saved = qvx_file_version_b;
  qvx_file_version_b = minor;
  ASSERT_TRUE(_QVX_SAVESCENE(s, path));
  qvx_file_version_b = saved;
}

size_t heap_in_use() {
  struct mallinfo2 mi = mallinfo2();
  return mi.uordblks + mi.hblkhd;
}

// The C library's heap figures only count when its own allocator runs (not under a sanitizer, whose
// leak check at exit covers the heap instead).
bool heap_is_measured() {
#if defined(__SANITIZE_ADDRESS__)
  return false;
#else
  return getenv("VYR_LSAN_CHILD") == nullptr;
#endif
}

// Where the leak child keeps the block it loses on purpose, until it drops the address.
void* volatile lost_block;

// Keeps every library loaded now in the process until it ends. The GL driver unloads itself (and the
// libraries it brought) when the display closes at exit, before the leak check runs: blocks it still
// held would then be reported from an unknown module, which no suppression can name.
void keep_libraries_loaded() {
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void*) {
        if (info->dlpi_name && info->dlpi_name[0]) dlopen(info->dlpi_name, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
        return 0;
      },
      nullptr);
}

}  // namespace

// A released scene gives back every block of "SYS_MemGet" and of the heap, deletes its buffer objects
// and cannot be walked any more. Files of version 1.2 keep the stored connectivity, older ones have it
// calculated on the heap.
TEST(SceneRelease, FreeSceneReleasesEverythingTheLoadTook) {
  if (const char* child = getenv("VYR_LSAN_CHILD")) {
    // Run under the leak checker: show that it is really in the process, and with "leak" lose one
    // block on purpose, so the parent sees that a leak is reported.
    ASSERT_NE(dlsym(RTLD_DEFAULT, "__lsan_do_leak_check"), nullptr) << "the leak checker is not loaded";
    printf("leak checker loaded\n");
    // The block is lost on a thread of its own, so no stale copy of its address stays on the main
    // thread's stack, where the checker would still find it.
    if (strcmp(child, "leak") == 0)
      std::thread([] {
        lost_block = malloc(4096);
        lost_block = nullptr;
      }).join();
  }
  test_gl_context(800, 600);
  TempDir dir;
  for (uint8_t minor : {uint8_t(2), uint8_t(1)}) {
    SCOPED_TRACE(static_cast<int>(minor));
    const std::string path = dir.file("grid" + std::to_string(minor) + ".qvx");
    write_scene(path, 2000, minor);

    const int32_t blocks_before = SYS_MEMCOUNT(nullptr, nullptr);
    size_t heap_before = 0, heap_loaded = 0;
    for (int cycle = 0; cycle < 12; ++cycle) {
      if (cycle == 2) heap_before = heap_in_use();  // after the first cycles have warmed up
      _QVX_SCENE scene{};
      _QVX_LOADSCENE(scene, path);
      ASSERT_EQ(scene.OBJECTS, 1);
      ASSERT_EQ(scene.OBJ[0].FACES, 2000);
      ASSERT_NE(scene.OBJ[0].NEIGHBOUR, nullptr);
      if (cycle == 2) heap_loaded = heap_in_use();
      const int32_t vbos[4] = {scene.OBJ[0].VERTEXVBO, scene.OBJ[0].FACEVBO, scene.OBJ[0].NORMALVBO,
                               scene.OBJ[0].UVWVBO};

      _QVX_FREESCENE(scene);
      EXPECT_EQ(scene.OBJ, nullptr);
      EXPECT_EQ(scene.MATERIAL, nullptr);
      EXPECT_EQ(scene.OBJECTS, 0);
      EXPECT_EQ(scene.MATERIALS, 0);
      EXPECT_EQ(scene.CAMPOSITION, nullptr);
      EXPECT_EQ(scene.CAMPOSEASE, nullptr);
      EXPECT_EQ(scene.CAMPOSKEYS, 0);
      EXPECT_EQ(scene.VOLUMEARRAY, nullptr);
      EXPECT_EQ(scene.VOLUMEARRAYINDEX, nullptr);
      EXPECT_EQ(scene.LIGHT[0].POSITION, nullptr);
      EXPECT_EQ(scene.LIGHT[0].POSKEYS, 0);
      for (int32_t b : vbos) EXPECT_FALSE(glIsBufferARB(static_cast<GLuint>(b))) << "buffer " << b;
      EXPECT_EQ(SYS_MEMCOUNT(nullptr, nullptr), blocks_before) << "cycle " << cycle;
    }
    // Ten loads of about 1 MB of working arrays each: without their release the heap would grow by
    // ten times what one load takes.
    const size_t one_load = heap_loaded - heap_before;
    const size_t growth = heap_in_use() > heap_before ? heap_in_use() - heap_before : 0;
    if (heap_is_measured()) {
      EXPECT_LT(growth, one_load / 2) << "one load takes " << one_load;
    }
  }
  if (getenv("VYR_LSAN_CHILD")) keep_libraries_loaded();
}

// The same load and release with LeakSanitizer watching the whole process (the GL driver's and the
// window system's own allocations are not ours and are suppressed).
TEST(SceneRelease, LeakSanitizerReportsNothing) {
  if (getenv("VYR_LSAN_CHILD")) GTEST_SKIP() << "already the child run";
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the whole program already runs under AddressSanitizer's leak check";
#endif
  TempDir dir;
  const std::string supp = dir.file("lsan.supp");
  {
    std::ofstream out(supp);
    for (const char* lib : {"libGL", "libGLX", "libglapi", "dri.so", "libgallium", "libLLVM", "libX11",
                            "libxcb", "libSDL2", "libdbus", "libEGL", "libdrm", "libexpat", "ld-linux"})
      out << "leak:" << lib << "\n";
  }
  auto child = [&](const std::string& mode) {
    return run_child("/proc/self/exe", {"--gtest_filter=SceneRelease.FreeScene*"}, "",
                     {"VYR_LSAN_CHILD=" + mode, "LD_PRELOAD=liblsan.so.0",
                      "LSAN_OPTIONS=exitcode=23:suppressions=" + supp + ":print_suppressions=0"});
  };
  ChildResult r = child("1");
  EXPECT_EQ(r.exit_code, 0) << r.output;
  EXPECT_NE(r.output.find("leak checker loaded\n"), std::string::npos) << r.output;
  EXPECT_EQ(r.output.find("LeakSanitizer"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("[  PASSED  ] 1 test"), std::string::npos) << r.output;
  // The same run with one block lost on purpose: the checker reports it and fails the process.
  ChildResult leak = child("leak");
  EXPECT_EQ(leak.exit_code, 23) << leak.output;
  EXPECT_NE(leak.output.find("LeakSanitizer: detected memory leaks"), std::string::npos) << leak.output;
  EXPECT_NE(leak.output.find("4096 byte(s) leaked"), std::string::npos) << leak.output;
}
