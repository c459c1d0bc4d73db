// qvx import: the cube fixtures in glTF, OBJ and FBX turned into scene files that the engine loads
// and draws.
#include <gtest/gtest.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <math.h>

#include <algorithm>
#include <string>
#include <vector>

#include <stb/stb_image_write.h>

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

std::string read_bytes(const std::string& path) {
  std::string out;
  FILE* f = fopen(path.c_str(), "rb");
  if (f == nullptr) return out;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
  fclose(f);
  return out;
}

void write_bytes(const std::string& path, const std::string& bytes) {
  FILE* f = fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr) << path;
  fwrite(bytes.data(), 1, bytes.size(), f);
  fclose(f);
}

// Models whose textures share a name, imported one after the other into a run tree's 3ddata/: a
// texture of the folder (the demo's own among them) is never replaced. The same image is used as it
// is, another one gets the first free name and the scene refers to that; one note line says which.
TEST(QvxImport, TexturesOfTheFolderAreNeverReplaced) {
  const std::string dir = fresh_dir("import_textures");
  const std::string red = fresh_dir("import_textures/red"), green = fresh_dir("import_textures/green");
  mkdir((dir + "/3ddata").c_str(), 0755);
  mkdir((dir + "/textures").c_str(), 0755);
  const std::string red_model = write_gltf_cube(red), green_model = write_gltf_cube(green);
  uint8_t px[4 * 4 * 3];
  for (int i = 0; i < 16; ++i) px[i * 3] = 0, px[i * 3 + 1] = 255, px[i * 3 + 2] = 0;
  stbi_write_png((green + "/cube_red.png").c_str(), 4, 4, 3, px, 12);
  // The demo's own texture of that name.
  const std::string demo = "not the model's image";
  write_bytes(dir + "/textures/cube_red.png", demo);

  struct Step {
    std::string model, scene, texture, note;
  } steps[] = {
      {red_model, "a", "cube_red_2.png", "/textures/cube_red.png holds another image; the texture is written as cube_red_2.png"},
      {red_model, "b", "cube_red_2.png", "texture cube_red_2.png is already in " + dir + "/3ddata/../textures with the same content; used as it is"},
      {green_model, "c", "cube_red_3.png", "/textures/cube_red.png holds another image; the texture is written as cube_red_3.png"},
  };
  for (const Step& st : steps) {
    SCOPED_TRACE(st.scene);
    const std::string out = dir + "/3ddata/" + st.scene + ".qvx";
    ChildResult r = qvx({"import", st.model, "--out", out});
    ASSERT_EQ(r.exit_code, 0) << r.output;
    EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 2) << r.output;  // the note and the summary
    EXPECT_TRUE(contains(r.output, "qvx import: note: material 0 (red): ")) << r.output;
    EXPECT_TRUE(contains(r.output, st.note)) << r.output;
    r = qvx({"info", "--json", out});
    EXPECT_TRUE(contains(r.output, "\"textures\": [\"" + st.texture + "\"]")) << r.output;
    EXPECT_EQ(qvx({"check", out}).exit_code, 0);
  }
  EXPECT_EQ(read_bytes(dir + "/textures/cube_red.png"), demo);
  EXPECT_EQ(read_bytes(dir + "/textures/cube_red_2.png"), read_bytes(red + "/cube_red.png"));
  EXPECT_EQ(read_bytes(dir + "/textures/cube_red_3.png"), read_bytes(green + "/cube_red.png"));
}

// A point of the glTF world turned by the quaternion Q (x, y, z, w).
void turn(const float q[4], const double p[3], double out[3]) {
  const double x = q[0], y = q[1], z = q[2], w = q[3];
  // t = 2 q.xyz x p; p' = p + w t + q.xyz x t
  const double t[3] = {2 * (y * p[2] - z * p[1]), 2 * (z * p[0] - x * p[2]), 2 * (x * p[1] - y * p[0])};
  out[0] = p[0] + w * t[0] + (y * t[2] - z * t[1]);
  out[1] = p[1] + w * t[1] + (z * t[0] - x * t[2]);
  out[2] = p[2] + w * t[2] + (x * t[1] - y * t[0]);
}

struct Box {
  double x0, y0, x1, y1;  // window pixels, origin at the lower left
};

// Where a glTF viewer shows the cube's corners in an 800 x 600 picture (4:3, the vertical angle of
// the file): the corners moved into the camera's space (the inverse of rig * lens) and projected.
Box expected_box(const GltfCamera& c, const float lens_rotation[4]) {
  Box b{1e9, 1e9, -1e9, -1e9};
  const float inverse_lens[4] = {-lens_rotation[0], -lens_rotation[1], -lens_rotation[2], lens_rotation[3]};
  const float inverse_rig[4] = {-c.parent_rotation[0], -c.parent_rotation[1], -c.parent_rotation[2], c.parent_rotation[3]};
  const double focal = 300 / tan(c.yfov / 2);
  for (int k = 0; k < 8; ++k) {
    const double corner[3] = {k & 1 ? 1.0 : -1.0, k & 2 ? 1.0 : -1.0, k & 4 ? 1.0 : -1.0};
    double p[3], q[3];
    for (int i = 0; i < 3; ++i) p[i] = corner[i] - c.parent_translation[i];
    turn(inverse_rig, p, q);
    for (int i = 0; i < 3; ++i) q[i] -= c.translation[i];
    turn(inverse_lens, q, p);
    const double x = 400 + focal * p[0] / -p[2], y = 300 + focal * p[1] / -p[2];
    b = {std::min(b.x0, x), std::min(b.y0, y), std::max(b.x1, x), std::max(b.y1, y)};
  }
  return b;
}

// The box of the red pixels of the frame drawn now.
Box red_box() {
  std::vector<unsigned char> px(800 * 600 * 4);
  glReadPixels(0, 0, 800, 600, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
  Box b{1e9, 1e9, -1e9, -1e9};
  for (int y = 0; y < 600; ++y)
    for (int x = 0; x < 800; ++x) {
      const unsigned char* p = &px[(size_t(y) * 800 + x) * 4];
      if (p[0] > 60 && p[1] < 30 && p[2] < 30)
        b = {std::min(b.x0, double(x)), std::min(b.y0, double(y)), std::max(b.x1, x + 1.0), std::max(b.y1, y + 1.0)};
    }
  return b;
}

// The camera of a glTF file, placed by its node and its parents, turned by its rotation (at rest and
// animated) and with the file's vertical angle, shows the cube where and as large as a glTF viewer
// shows it: the box of the drawn cube against the box of its corners projected by hand.
TEST(QvxImport, GltfCameraOrientationAndFieldOfView) {
  test_gl_context(800, 600);
  const float s45 = float(M_SQRT1_2), s15 = float(sin(M_PI / 12)), c15 = float(cos(M_PI / 12));
  const float s10 = float(sin(M_PI / 18)), c10 = float(cos(M_PI / 18));
  struct Case {
    const char* what;
    GltfCamera camera;
  };
  std::vector<Case> cases;
  auto add = [&cases](const char* what, std::initializer_list<float> t, std::initializer_list<float> r, float yfov,
                      float aspect) {
    Case c{what, {}};
    std::copy(t.begin(), t.end(), c.camera.translation);
    std::copy(r.begin(), r.end(), c.camera.rotation);
    c.camera.yfov = yfov;
    c.camera.aspect = aspect;
    cases.push_back(c);
    return &cases.back().camera;
  };
  add("straight on, 0.8 rad, 4:3", {0, 0, 10}, {0, 0, 0, 1}, 0.8f, 4.f / 3);
  add("on +X turned 90 degrees about Y", {10, 0, 0}, {0, s45, 0, s45}, 0.8f, 4.f / 3);
  add("above, tilted 30 degrees down, 0.6 rad", {0, 5, 8.660254f}, {-s15, 0, 0, c15}, 0.6f, 4.f / 3);
  add("off the cube's centre, 1.2 rad, no aspect ratio", {1.5f, -1, 9}, {0, 0, 0, 1}, 1.2f, 0);
  add("16:9 keeps the vertical angle", {0, 0, 7}, {0, 0, 0, 1}, 0.5f, 16.f / 9);
  GltfCamera* rig = add("a turned and moved parent", {0, 0, 8}, {0, 0, 0, 1}, 0.9f, 4.f / 3);
  const float rig_r[4] = {0, s45, 0, s45}, rig_t[3] = {0, 1.5f, 0};
  std::copy(rig_r, rig_r + 4, rig->parent_rotation);
  std::copy(rig_t, rig_t + 3, rig->parent_translation);
  GltfCamera* turning = add("an animated rotation", {0, 0, 9}, {0, s10, 0, c10}, 0.8f, 4.f / 3);
  turning->animated = true;
  const float back[4] = {0, -s10, 0, c10};
  std::copy(back, back + 4, turning->end_rotation);

  for (size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.what);
    const std::string dir = fresh_dir("import_camera_" + std::to_string(i));
    const std::string out = dir + "/view.qvx";
    ChildResult r = qvx({"import", write_gltf_view(dir, c.camera), "--out", out});
    ASSERT_EQ(r.exit_code, 0) << r.output;
    _QVX_SCENE s = load(out);
    // The key frames: at rest, and for the animation its end at 1 s (frame 30).
    std::vector<std::pair<float, const float*>> frames = {{0.f, c.camera.rotation}};
    if (c.camera.animated) frames.push_back({30.f, c.camera.end_rotation});
    for (const auto& f : frames) {
      SCOPED_TRACE("frame " + std::to_string(int(f.first)));
      Pixel centre, corner;
      draw(s, dir + "/textures", f.first, centre, corner);
      const Box want = expected_box(c.camera, f.second), got = red_box();
      EXPECT_NEAR(got.x0, want.x0, 2);
      EXPECT_NEAR(got.x1, want.x1, 2);
      EXPECT_NEAR(got.y0, want.y0, 2);
      EXPECT_NEAR(got.y1, want.y1, 2);
    }
  }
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
      {{"import", model, "--out", dir + "/x.qvx", "--scale", "big"}, "qvx: --scale: expected a number (for example 1.5)\n"},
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
