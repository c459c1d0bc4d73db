// qvx import: the cube fixtures in glTF, OBJ and FBX turned into scene files that the engine loads
// and draws.
#include <gtest/gtest.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Modules/GL/GL.h"
#include "Modules/TL/TL.h"
#include "Quarvex/render_passes.h"
#include "Quarvex/scene_chunks.h"
#include "Quarvex/scene_load.h"
#include "Quarvex/scene_textures.h"
#include "Quarvex/txman.h"
#include "model_fixtures.h"
#include "scene/qvx_fixture.h"
#include "support/gl_context.h"
#include "fixtures/scene_build.h"
#include "support/vyr_test.h"

namespace {

const std::string kQvx = std::string(VYR_RUN_DIR) + "/qvx";

ChildResult qvx(const std::vector<std::string>& args) { return run_child(kQvx, args, VYR_RUN_DIR); }

std::string fresh_dir(const std::string& name) {
  const std::string d = temp_path(name);
  mkdir(d.c_str(), 0755);
  return d;
}

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The engine's load of a scene file, in this test's GL context.
_QVX_SCENE load(const std::string& path) {
  _QVX_SCENE s = zero_scene();
  StderrCapture cap;
  _QVX_LOADSCENE(s, path);
  EXPECT_EQ(cap.stop(), "");
  return s;
}

struct Counts {
  int32_t objects, materials, faces, vertices, poskeys, rotkeys, scalekeys, campos, camtarget, lights, lightkeys;
  bool operator==(const Counts& o) const { return memcmp(this, &o, sizeof o) == 0; }
};
Counts counts(const _QVX_SCENE& s) {
  Counts c{s.OBJECTS, s.MATERIALS, 0, 0, 0, 0, 0, s.CAMPOSKEYS, s.CAMTARGETKEYS, 0, 0};
  for (int32_t o = 0; o < s.OBJECTS; ++o) {
    c.faces += s.OBJ[o].FACES;
    c.vertices += s.OBJ[o].VERTICES;
    c.poskeys += s.OBJ[o].POSKEYS;
    c.rotkeys += s.OBJ[o].ROTKEYS;
    c.scalekeys += s.OBJ[o].SCALEKEYS;
  }
  for (const _QVX_LIGHT& l : s.LIGHT) c.lights += l.ENABLED ? 1 : 0, c.lightkeys += l.POSKEYS;
  return c;
}

// The picture centre and a corner after one frame of the scene at FRAME, with its textures from FOLDER.
void draw(_QVX_SCENE& s, const std::string& folder, float frame, Pixel& centre, Pixel& corner) {
  static bool tl = false;
  if (!tl) {
    tl = true;
    SYSTLINIT();
  }
  TXMAN_RELEASE_ALL();
  _QVX_LOADTEXTURES(s, folder);
  glClearColor(0, 0, 0, 0);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  glEnable(GL_TEXTURE_2D);
  _QVX_RENDERSCENEANIM(s, frame);
  glFinish();
  centre = read_pixel(400, 300);
  corner = read_pixel(5, 5);
}

struct ModelCase {
  const char* format;
  std::string (*make)(const std::string& dir);
  int32_t lights;
  int32_t poskeys;
  int32_t camkeys;
  const char* lens;  // the camera of the file; empty when the importer makes one
};

std::string make_gltf(const std::string& dir) { return write_gltf_cube(dir); }
std::string make_glb(const std::string& dir) { return write_glb_cube(dir); }
std::string make_obj(const std::string& dir) { return write_obj_cube(dir); }
std::string make_fbx(const std::string& dir) {
  const std::string fbx = write_fbx_cube(dir);
  EXPECT_NE(fbx, "");
  return fbx;
}

// Each format (glTF with its files beside it, glTF binary with the texture inside, OBJ, FBX): the import says what it wrote, `qvx info` shows the cube, its texture, track, camera
// and light, the file loads, draws the red cube in the middle of the picture, and keeps every count
// through a save and a load by the engine.
TEST(QvxImport, CubeInEveryFormatLoadsDrawsAndRoundTrips) {
  test_gl_context(800, 600);
  const ModelCase cases[] = {
      {"gltf", make_gltf, 1, 3, 2, "\"fov\": 0.8, \"near\": 0.5, \"far\": 100"},
      {"glb", make_glb, 1, 3, 2, "\"fov\": 0.8, \"near\": 0.5, \"far\": 100"},
      {"obj", make_obj, 0, 0, 2, ""},
      {"fbx", make_fbx, 1, 3, 2, "\"fov\": 0.8, \"near\": 0.5, \"far\": 100"},
  };
  for (const ModelCase& c : cases) {
    SCOPED_TRACE(c.format);
    const std::string dir = fresh_dir(std::string("import_") + c.format);
    const std::string model = c.make(dir);
    const std::string out = dir + "/3ddata/cube.qvx";
    mkdir((dir + "/3ddata").c_str(), 0755);
    ChildResult r = qvx({"import", model, "--out", out});
    ASSERT_EQ(r.exit_code, 0) << r.output;
    EXPECT_TRUE(contains(r.output, out + ": 1 objects, ")) << r.output;

    r = qvx({"info", "--json", out});
    ASSERT_EQ(r.exit_code, 0) << r.output;
    EXPECT_TRUE(contains(r.output, "\"faces\": 12, \"vertices\": 24")) << r.output;
    EXPECT_TRUE(contains(r.output, "\"lights\": {\"enabled\": " + std::to_string(c.lights))) << r.output;
    EXPECT_TRUE(contains(r.output, "\"eye\": {\"keys\": " + std::to_string(c.camkeys))) << r.output;
    EXPECT_TRUE(contains(r.output, "\"position\": {\"keys\": " + std::to_string(c.poskeys))) << r.output;
    // A texture inside the model is written out under the model's name.
    EXPECT_TRUE(contains(r.output, std::string("\"textures\": [\"") + (c.format == std::string("glb") ? "cube_0.png" : "cube_red.png") + "\"]"))
        << r.output;
    EXPECT_TRUE(contains(r.output, c.lens)) << r.output;
    // The texture was copied beside the scene's folder, where the engine looks.
    r = qvx({"check", out});
    EXPECT_EQ(r.output, out + ": ok\n");

    _QVX_SCENE s = load(out);
    ASSERT_EQ(s.OBJECTS, 1);
    Pixel centre, corner;
    draw(s, dir + "/textures", 0, centre, corner);
    EXPECT_GT(centre.r, 90) << pixel_text(centre);
    EXPECT_LT(centre.g, 30) << pixel_text(centre);
    EXPECT_LT(centre.b, 30) << pixel_text(centre);
    EXPECT_TRUE(pixel_near(corner, 0, 0, 0)) << pixel_text(corner);

    const std::string again = dir + "/again.qvx";
    ASSERT_TRUE(_QVX_SAVESCENE(s, again));
    _QVX_SCENE s2 = load(again);
    EXPECT_TRUE(counts(s) == counts(s2));
    EXPECT_EQ(counts(s2).faces, 12);
  }
}

// The glTF cube in detail: Z up, the node's movement as the position track at 30 frames per
// second, the camera from its node chain with the vertical angle of the file.
TEST(QvxImport, AxesTracksCameraAndLightOfTheGltfCube) {
  const std::string dir = fresh_dir("import_detail");
  const std::string out = dir + "/cube.qvx";
  ChildResult r = qvx({"import", write_gltf_cube(dir), "--out", out, "--scale", "2"});
  ASSERT_EQ(r.exit_code, 0) << r.output;
  fixture_start_base();
  _QVX_SCENE s = zero_scene();
  ASSERT_TRUE(qvx_read_scene_file(s, out));
  ASSERT_EQ(s.OBJECTS, 1);
  const _QVX_OBJECT& o = s.OBJ[0];
  float lo[3] = {1e9, 1e9, 1e9}, hi[3] = {-1e9, -1e9, -1e9};
  for (int32_t v = 0; v < o.VERTICES; ++v) {
    const float p[3] = {o.VERTEX[v].X, o.VERTEX[v].Y, o.VERTEX[v].Z};
    for (int k = 0; k < 3; ++k) lo[k] = std::min(lo[k], p[k]), hi[k] = std::max(hi[k], p[k]);
  }
  for (int k = 0; k < 3; ++k) {
    EXPECT_FLOAT_EQ(lo[k], -2);
    EXPECT_FLOAT_EQ(hi[k], 2);
  }
  // Up in the file (+Y) is +Z here: the position track rises by 2 (scaled) at frame 30.
  ASSERT_EQ(o.POSKEYS, 3);
  EXPECT_EQ(o.POSITION[1].KEY, 30);
  EXPECT_EQ(o.POSITION[2].KEY, 60);
  EXPECT_NEAR(o.POSITION[1].Z, 2, 1e-5);
  EXPECT_NEAR(o.POSITION[1].Y, 0, 1e-5);
  EXPECT_EQ(s.FRAMES, 60);
  // The camera at (0, 0, 6) of the file is at (0, -12, 0), looking along +Y at the cube.
  ASSERT_GE(s.CAMPOSKEYS, 1);
  EXPECT_NEAR(s.CAMPOSITION[0].Y, -12, 1e-4);
  EXPECT_NEAR(s.CAMPOSITION[0].Z, 0, 1e-4);
  EXPECT_GT(s.CAMTARGET[0].Y, s.CAMPOSITION[0].Y);
  EXPECT_NEAR(s.CAMTARGET[0].X, 0, 1e-4);
  EXPECT_NEAR(s.CAMFOV, 0.8, 1e-3);
  EXPECT_NEAR(s.CAMNEAR, 1, 1e-4);
  // The light at (2, 3, 4) of the file is at (4, -8, 6).
  EXPECT_TRUE(s.LIGHT[0].ENABLED);
  EXPECT_NEAR(s.LIGHT[0].POS.X, 4, 1e-4);
  EXPECT_NEAR(s.LIGHT[0].POS.Y, -8, 1e-4);
  EXPECT_NEAR(s.LIGHT[0].POS.Z, 6, 1e-4);
  EXPECT_TRUE(s.MATERIAL[0].RECEIVELIGHT);
  EXPECT_EQ(ss_str(s.MATERIAL[0].TEXTNAME), "cube_red.png");
}

// What can't be carried over is one warning line each; bad command lines and unreadable models give
// one line and exit code 2.
TEST(QvxImport, WarningsAndFailures) {
  const std::string dir = fresh_dir("import_warn");
  const std::string model = write_gltf_cube(dir, 9, true);
  ChildResult r = qvx({"import", model, "--out", dir + "/many.qvx"});
  ASSERT_EQ(r.exit_code, 0) << r.output;
  EXPECT_TRUE(contains(r.output, "qvx import: warning: light lamp8: a scene has at most 8 lights; not carried over\n"))
      << r.output;
  EXPECT_TRUE(contains(r.output, "qvx import: warning: light lamp9: only point lights are carried over\n")) << r.output;
  EXPECT_TRUE(contains(r.output, ": 1 objects, 1 materials, 8 lights, ")) << r.output;

  // A line beside the triangles of an OBJ file.
  const std::string obj = write_obj_cube(dir);
  FILE* f = fopen(obj.c_str(), "ab");
  fputs("o wire\nl 1 8\n", f);
  fclose(f);
  r = qvx({"import", obj, "--out", dir + "/wire.qvx"});
  ASSERT_EQ(r.exit_code, 0) << r.output;
  EXPECT_TRUE(contains(r.output, "qvx import: warning: mesh ")) << r.output;
  EXPECT_TRUE(contains(r.output, ": points and lines are not carried over\n")) << r.output;
  EXPECT_TRUE(contains(r.output, ": 1 objects, 1 materials, 0 lights, 12 faces")) << r.output;

  f = fopen((dir + "/broken.gltf").c_str(), "wb");
  fputs("{\"asset\": {\"version\": \"2.0\"}, \"meshes\": [", f);
  fclose(f);
  struct Case {
    std::vector<std::string> args;
    std::string start;
  } cases[] = {
      {{"import", model}, "qvx: import: --out FILE.qvx is needed\n"},
      {{"import", "--out", dir + "/x.qvx"}, "qvx: import: give exactly one model file (qvx import --help)\n"},
      {{"import", model, "--out", dir + "/x.qvx", "--scale", "-1"}, "qvx: import: --scale must be a positive number\n"},
      {{"import", model, "--out", dir + "/x.qvx", "--scale", "big"}, "qvx: --scale: not a number: big\n"},
      {{"import", dir + "/none.gltf", "--out", dir + "/x.qvx"}, "qvx: cannot read " + dir + "/none.gltf: No such file or directory\n"},
      {{"import", dir + "/broken.gltf", "--out", dir + "/x.qvx"}, "qvx: import: cannot import " + dir + "/broken.gltf: "},
      {{"import", model, "--out", "/no/such/dir/x.qvx"}, "qvx: import: cannot make the textures folder /no/such/dir/textures: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.start);
    r = qvx(c.args);
    EXPECT_EQ(r.exit_code, 2);
    EXPECT_EQ(r.output.compare(0, c.start.size(), c.start), 0) << r.output;
    EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 1) << r.output;
  }
}

}  // namespace
