// Loading: the derived data of the precalculation, connectivity, the checks of a damaged file and the
// buffer objects read back from the GL.
#include <gtest/gtest.h>

#include <random>

#include "Modules/GL/GL.h"
#include "Quarvex/scene_chunks.h"
#include "Quarvex/scene_config.h"
#include "Quarvex/framebuffer.h"
#include "Quarvex/render_object.h"
#include "Quarvex/scene_load.h"
#include "support/gl_context.h"
#include "support/vyr_test.h"
#include "qvx_fixture.h"

namespace {

void expect_vec(const _QVX_VECTOR& v, float x, float y, float z) {
  EXPECT_NEAR(v.X, x, 1e-6);
  EXPECT_NEAR(v.Y, y, 1e-6);
  EXPECT_NEAR(v.Z, z, 1e-6);
}

struct Loaded {
  _QVX_SCENE s;
  std::string log;
};

Loaded load_file(const std::string& path) {
  Loaded l;
  l.s = zero_scene();
  StderrCapture cap;
  _QVX_LOADSCENE(l.s, path);
  l.log = cap.stop();
  return l;
}

Loaded save_and_load(const _QVX_SCENE& s, const std::string& name, uint8_t minor = 2) {
  const std::string path = temp_path(name);
  qvx_file_version_b = minor;
  EXPECT_TRUE(_QVX_SAVESCENE(s, path));
  qvx_file_version_b = 2;
  return load_file(path);
}

// Draws object 0 of S alone in normalised device coordinates, into a 64 x 64 picture.
void draw_alone(_QVX_SCENE& s) {
  glViewport(0, 0, 64, 64);
  test_plain_view();
  glClearColor(0, 0, 0, 0);
  glClear(GL_COLOR_BUFFER_BIT);
  _QVX_RENDEROBJECT(s, 0, 0);
}

std::vector<uint8_t> pixel_at(int x, int y) {
  std::vector<uint8_t> px(4);
  glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
  return px;
}

struct SceneLoad : ::testing::Test {
  void SetUp() override { test_gl_context(); }
};

TEST_F(SceneLoad, PerFaceValuesAndSceneTotals) {
  SampleScene sample;
  // Face 0 runs counter-clockwise seen from +Z; face 1 is degenerate (collinear corners).
  sample.verts = {{0, 0, 0}, {3, 0, 0}, {3, 3, 0}, {6, 0, 0}};
  sample.faces = {{0, 1, 2}, {0, 1, 3}};
  for (_QVX_OBJECT& o : sample.objs) {
    o.VERTEX = sample.verts.data();
    o.FACE = o.ORIG_FACE = sample.faces.data();
  }
  sample.objs[1].FACES = 1;
  sample.neighbours = {{-1, -1, -1}, {-1, -1, -1}};
  for (_QVX_OBJECT& o : sample.objs) o.NEIGHBOUR = sample.neighbours.data();
  sample.objs[0].PASSNO = 4;
  sample.objs[1].PASSNO = 7;
  Loaded l = save_and_load(sample.s, "faces.qvx");
  EXPECT_EQ(l.log, "");
  const _QVX_OBJECT& o = l.s.OBJ[0];
  expect_vec(o.FACENORMAL[0], 0, 0, -1);  // (A - B) x (C - B): away from the viewer at +Z
  expect_vec(o.FACENORMAL[1], 0, 0, 0);
  expect_vec(o.FACECENTER[0], 2, 1, 0);
  expect_vec(o.FACECENTER[1], 3, 0, 0);
  expect_vec(o.STATICROTATE, 0, 0, 0);
  EXPECT_NE(o.PLANE, nullptr);
  EXPECT_NE(o.LIGHTVISIBLE, nullptr);
  EXPECT_NE(o.CONTOUR, nullptr);
  EXPECT_EQ(l.s.MAXPASS, 7);
  EXPECT_EQ(l.s.MAXFACES, 2);
  EXPECT_EQ(l.s.INFINITY, 1000.0f);
  EXPECT_EQ(l.s.MATERIAL[0].TEXTURETYPE, 24);
  EXPECT_EQ(l.s.MATERIAL[1].TEXTURETYPE, 24);
  // Camera tangents from both tracks.
  ASSERT_NE(l.s.CAMPOSEASE, nullptr);
  ASSERT_NE(l.s.CAMTARGETEASE, nullptr);
  expect_vec(l.s.CAMPOSEASE[1], 1, 1, 1);  // (k2 - k0) / 6
  // Three faces in all: 9 quads, two triangles each, over consecutive runs of 4 vertices.
  for (int q = 0; q < 9; ++q) {
    const _QVX_FACE& t0 = l.s.VOLUMEARRAYINDEX[2 * q];
    const _QVX_FACE& t1 = l.s.VOLUMEARRAYINDEX[2 * q + 1];
    EXPECT_EQ(t0.A, 4 * q);
    EXPECT_EQ(t0.B, 4 * q + 1);
    EXPECT_EQ(t0.C, 4 * q + 2);
    EXPECT_EQ(t1.A, 4 * q + 2);
    EXPECT_EQ(t1.B, 4 * q + 3);
    EXPECT_EQ(t1.C, 4 * q);
  }
}

TEST_F(SceneLoad, ConnectivityKeptFrom12RecomputedFor11) {
  SampleScene sample;
  // The stored table is deliberately not the computed one (which is {-1, 1, -1}, {0, -1, -1}... per
  // edge order): a 1.2 file keeps it, the same content marked 1.1 gets the computed table.
  sample.neighbours = {{-1, -1, -1}, {-1, -1, -1}};
  for (_QVX_OBJECT& o : sample.objs) o.NEIGHBOUR = sample.neighbours.data();
  Loaded kept = save_and_load(sample.s, "n12.qvx", 2);
  EXPECT_EQ(kept.s.OBJ[0].NEIGHBOUR[0].B, -1);
  Loaded recalc = save_and_load(sample.s, "n11.qvx", 1);
  // Faces (0,1,2) and (0,2,3) share the edge 0-2 in opposite directions: edge 2 of face 0, edge 0 of 1.
  const _QVX_FACE& n0 = recalc.s.OBJ[0].NEIGHBOUR[0];
  const _QVX_FACE& n1 = recalc.s.OBJ[0].NEIGHBOUR[1];
  EXPECT_EQ(n0.A, -1);
  EXPECT_EQ(n0.B, -1);
  EXPECT_EQ(n0.C, 1);
  EXPECT_EQ(n1.A, 0);
  EXPECT_EQ(n1.B, -1);
  EXPECT_EQ(n1.C, -1);
}

TEST_F(SceneLoad, SceneWithoutObjectsAndOneSidedCamera) {
  _QVX_SCENE s = zero_scene();
  ss_set(s.NAME, "empty");
  _QVX_KEYVECTOR keys[2] = {{0, 0, 0, 0}, {10, 1, 1, 1}};
  s.CAMPOSKEYS = 2;
  s.CAMPOSITION = keys;
  Loaded l = save_and_load(s, "empty.qvx");
  EXPECT_EQ(l.log, "");
  EXPECT_EQ(l.s.MAXPASS, 0);
  EXPECT_EQ(l.s.MAXFACES, 0);
  EXPECT_EQ(l.s.INFINITY, 1000.0f);
  EXPECT_EQ(l.s.CAMPOSEASE, nullptr);  // no target keys: no tangents
  EXPECT_EQ(l.s.CAMTARGETEASE, nullptr);
}

TEST_F(SceneLoad, BufferObjectsHoldTheArrays) {
  SampleScene sample;
  sample.objs[1].FACES = 0;  // no faces: 16-byte flag blocks, buffers still generated
  Loaded l = save_and_load(sample.s, "vbo.qvx");
  auto read_back = [](GLenum target, int32_t name, size_t bytes) {
    std::vector<uint8_t> out(bytes);
    glBindBufferARB(target, GLuint(name));
    GLint size = -1;
    glGetBufferParameterivARB(target, GL_BUFFER_SIZE_ARB, &size);
    EXPECT_EQ(size, GLint(bytes));
    if (bytes > 0) glGetBufferSubDataARB(target, 0, GLsizeiptrARB(bytes), out.data());
    return out;
  };
  auto bytes_of = [](const void* p, size_t n) {
    const uint8_t* c = static_cast<const uint8_t*>(p);
    return std::vector<uint8_t>(c, c + n);
  };
  const _QVX_OBJECT& o = l.s.OBJ[0];
  EXPECT_EQ(read_back(GL_ARRAY_BUFFER_ARB, o.VERTEXVBO, 48), bytes_of(sample.verts.data(), 48));
  EXPECT_EQ(read_back(GL_ELEMENT_ARRAY_BUFFER_ARB, o.FACEVBO, 24), bytes_of(sample.faces.data(), 24));
  EXPECT_EQ(read_back(GL_ARRAY_BUFFER_ARB, o.NORMALVBO, 48), bytes_of(sample.normals.data(), 48));
  EXPECT_EQ(read_back(GL_ARRAY_BUFFER_ARB, o.UVWVBO, 32), bytes_of(sample.uvs.data(), 32));
  // Object 1: no normals, no texture coordinates, no faces; all four names exist and differ.
  const _QVX_OBJECT& p = l.s.OBJ[1];
  EXPECT_EQ(read_back(GL_ELEMENT_ARRAY_BUFFER_ARB, p.FACEVBO, 0).size(), 0u);
  EXPECT_EQ(read_back(GL_ARRAY_BUFFER_ARB, p.NORMALVBO, 0).size(), 0u);
  EXPECT_EQ(read_back(GL_ARRAY_BUFFER_ARB, p.UVWVBO, 0).size(), 0u);
  const int32_t names[] = {o.VERTEXVBO, o.FACEVBO, o.NORMALVBO, o.UVWVBO, p.VERTEXVBO, p.FACEVBO, p.NORMALVBO, p.UVWVBO};
  for (int i = 0; i < 8; ++i) {
    EXPECT_TRUE(glIsBufferARB(GLuint(names[i])));
    for (int j = 0; j < i; ++j) EXPECT_NE(names[i], names[j]);
  }
  EXPECT_EQ(p.FACES, 0);
  EXPECT_NE(p.LIGHTVISIBLE, nullptr);
  EXPECT_NE(p.CONTOUR, nullptr);
}

TEST_F(SceneLoad, WithoutBufferObjectEntryPointsTheUploadIsSkipped) {
  SampleScene sample;
  PFN_glGenBuffersARB saved = glGenBuffersARB;
  glGenBuffersARB = nullptr;
  Loaded l = save_and_load(sample.s, "nogl.qvx");
  glGenBuffersARB = saved;
  EXPECT_EQ(l.log, temp_path("nogl.qvx") + ": no GL buffer objects, upload skipped\n");
  EXPECT_EQ(l.s.OBJ[0].VERTEXVBO, 0);
  EXPECT_EQ(l.s.INFINITY, 1000.0f);
  // A GL without buffer objects at all: the drawer has nothing to draw from and draws nothing.
  PFN_glBindBufferARB bind = glBindBufferARB;
  glBindBufferARB = nullptr;
  const int32_t faces = _QVX_RENDERED_FACE;
  draw_alone(l.s);
  glBindBufferARB = bind;
  EXPECT_EQ(_QVX_RENDERED_FACE, faces);
}

// Counts that disagree with the arrays and indices outside them: mended, logged, safe to draw.
TEST_F(SceneLoad, DamagedCountsAndIndicesAreMended) {
  SampleScene sample;
  const std::string path = temp_path("damaged.qvx");
  ASSERT_TRUE(_QVX_SAVESCENE(sample.s, path));
  std::vector<uint8_t> bytes;
  {
    FILE* f = fopen(path.c_str(), "rb");
    uint8_t buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0) bytes.insert(bytes.end(), buf, buf + n);
    fclose(f);
  }
  QvxBytes q;
  q.b = bytes;
  const _QVX_FACE bad_faces[2] = {{0, 1, 99}, {-3, 2, 3}};
  const _QVX_FACE bad_neighbours[2] = {{1, 7, -1}, {0, -1, -5}};
  const uint16_t bad_strip[4] = {0, 1, 4, 2};
  q.i32(object_chunk("VERTICES"), 10, 0)
      .i32(object_chunk("MATERIAL"), 5, 0)
      .i32(object_chunk("POSKEYS"), 5, 0)
      .i32(object_chunk("STRIPLENGTH"), 9, 0)
      .i32(scene_chunk("CAMTARGETKEYS"), 6);
  q.put(object_chunk("FACE"), 0, bad_faces, 2)
      .put(object_chunk("NEIGHBOUR"), 0, bad_neighbours, 2)
      .put(object_chunk("STRIP"), 1, bad_strip, 4);
  q.i32(object_chunk("FACES"), 3, 1).i32(light_chunk("POSKEYS"), 4, 5);
  q.save(path);
  Loaded l = load_file(path);
  const std::string P = path + ": ";
  EXPECT_EQ(l.log, P + "CAMTARGETKEYS 6 mended to 2\n" + P + "light 5 POSKEYS 4 mended to 2\n" + P +
                       "object 0 MATERIAL 5 mended to 0\n" + P + "object 0 VERTICES 10 mended to 4\n" + P +
                       "object 0 STRIPLENGTH 9 mended to 4\n" + P + "object 0 POSKEYS 5 mended to 3\n" + P +
                       "object 0: 2 vertex indices out of range mended to 0\n" + P +
                       "object 0: 2 neighbour entries out of range mended to -1\n" + P +
                       "object 1 FACES 3 mended to 2\n" + P +
                       "object 1: 1 vertex indices out of range mended to 0\n");
  const _QVX_OBJECT& o = l.s.OBJ[0];
  EXPECT_EQ(o.FACE[0].C, 0);
  EXPECT_EQ(o.FACE[1].A, 0);
  EXPECT_EQ(o.NEIGHBOUR[0].B, -1);
  EXPECT_EQ(o.NEIGHBOUR[1].C, -1);
  EXPECT_EQ(o.NEIGHBOUR[0].A, 1);
  EXPECT_EQ(l.s.OBJ[1].STRIP[2], 0);
  EXPECT_EQ(l.s.CAMTARGETKEYS, 2);
  ASSERT_NE(l.s.CAMTARGETEASE, nullptr);
}

// Objects without any material, and faces without vertices: the record stays drawable.
TEST_F(SceneLoad, ObjectsWithoutMaterialsOrVertices) {
  const _QVX_FACE faces[1] = {{0, 1, 2}};
  QvxBytes q;
  q.i32(scene_chunk("OBJECTS"), 2)
      .i32(object_chunk("FACES"), 1, 0)
      .put(object_chunk("FACE"), 0, faces, 1)
      .put(object_chunk("ORIG_FACE"), 0, faces, 1)
      .i32(object_chunk("MATERIAL"), 3, 1);
  const std::string path = temp_path("nomat.qvx");
  q.save(path);
  Loaded l = load_file(path);
  const std::string P = path + ": ";
  EXPECT_EQ(l.log, P + "no materials for the objects: one plain material added\n" + P +
                       "object 0 FACES without vertices: 1 mended to 0\n" + P + "object 1 MATERIAL 3 mended to 0\n");
  EXPECT_EQ(l.s.MATERIALS, 1);
  ASSERT_NE(l.s.MATERIAL, nullptr);
  EXPECT_EQ(l.s.MATERIAL[0].TEXTURETYPE, 24);
  EXPECT_EQ(l.s.OBJ[0].FACES, 0);
  EXPECT_EQ(l.s.OBJ[1].MATERIAL, 0);
}

// A file of the current version needs no original face list: its faces are kept and drawn. Where the
// connectivity must be calculated (old version, table missing) and the list is missing, the face list
// stands in for it, with a log line.
TEST_F(SceneLoad, FilesWithoutTheOriginalFaceListKeepTheirFaces) {
  const _QVX_VECTOR verts[4] = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}};
  const _QVX_FACE faces[2] = {{0, 1, 2}, {0, 2, 3}};
  const _QVX_FACE stored[2] = {{-1, -1, -1}, {-1, -1, -1}};
  const _QVX_RGB red = {1, 0, 0};
  const float one = 1;
  struct Case {
    uint8_t minor;
    bool table;
    std::vector<std::string> lines;
    _QVX_FACE n0, n1;
  } cases[] = {
      {2, true, {}, {-1, -1, -1}, {-1, -1, -1}},
      {2, false,
       {"object 0 original face list missing: taken from the face list", "object 0 connectivity missing: recalculated"},
       {-1, -1, 1}, {0, -1, -1}},
      {1, true, {"object 0 original face list missing: taken from the face list"}, {-1, -1, 1}, {0, -1, -1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.minor) * 10 + c.table);
    QvxBytes q;
    q.u8(scene_chunk("MAJORVERSION"), 1)
        .u8(scene_chunk("MINORVERSION"), c.minor)
        .i32(scene_chunk("MATERIALS"), 1)
        .i32(scene_chunk("OBJECTS"), 1);
    q.put(material_chunk("AMBIENT"), 0, &red).put(material_chunk("CONSTANTALPHA"), 0, &one);
    q.i32(object_chunk("VERTICES"), 4, 0).i32(object_chunk("FACES"), 2, 0).boolean(object_chunk("VISIBLE"), 1, 0);
    q.put(object_chunk("VERTEX"), 0, verts, 4).put(object_chunk("FACE"), 0, faces, 2);
    if (c.table) q.put(object_chunk("NEIGHBOUR"), 0, stored, 2);
    const std::string path = temp_path("noorig.qvx");
    q.save(path);
    Loaded l = load_file(path);
    std::string want;
    for (const std::string& line : c.lines) want += path + ": " + line + "\n";
    EXPECT_EQ(l.log, want);
    const _QVX_OBJECT& o = l.s.OBJ[0];
    ASSERT_EQ(o.FACES, 2);
    EXPECT_EQ(memcmp(&o.NEIGHBOUR[0], &c.n0, sizeof c.n0), 0);
    EXPECT_EQ(memcmp(&o.NEIGHBOUR[1], &c.n1, sizeof c.n1), 0);

    // The two faces cover the whole picture in the material's colour.
    draw_alone(l.s);
    for (int xy : {5, 32, 58}) {
      const std::vector<uint8_t> px = pixel_at(xy, xy);
      EXPECT_EQ(px[0], 255);
      EXPECT_EQ(px[1], 0);
    }
  }
}

// An object with texture coordinates under a material that is not textured, made textured later by a
// configuration file: the drawer finds the coordinates in their buffer.
TEST_F(SceneLoad, CoordinatesOfAnObjectTexturedByAConfigurationAreInTheirBuffer) {
  const _QVX_VECTOR verts[4] = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}};
  const _QVX_FACE faces[2] = {{0, 1, 2}, {0, 2, 3}};
  // Every corner samples the right half of a texture whose left half is red and right half green.
  const _QVX_TEXTCOORD uvs[4] = {{0.75f, 0.5f}, {0.75f, 0.5f}, {0.75f, 0.5f}, {0.75f, 0.5f}};
  const _QVX_RGB white = {1, 1, 1};
  const float one = 1;
  const shortstring name = ss_make("painted");
  QvxBytes q;
  q.u8(scene_chunk("MAJORVERSION"), 1)
      .u8(scene_chunk("MINORVERSION"), 2)
      .i32(scene_chunk("MATERIALS"), 1)
      .i32(scene_chunk("OBJECTS"), 1);
  q.put(material_chunk("NAME"), 0, &name)
      .put(material_chunk("AMBIENT"), 0, &white)
      .put(material_chunk("UTILE"), 0, &one)
      .put(material_chunk("VTILE"), 0, &one);
  q.put(material_chunk("CONSTANTALPHA"), 0, &one);
  q.i32(object_chunk("VERTICES"), 4, 0)
      .i32(object_chunk("FACES"), 2, 0)
      .boolean(object_chunk("TEXTURE"), 1, 0)
      .boolean(object_chunk("VISIBLE"), 1, 0);
  q.put(object_chunk("VERTEX"), 0, verts, 4)
      .put(object_chunk("FACE"), 0, faces, 2)
      .put(object_chunk("TEXCOORD"), 0, uvs, 4);
  const _QVX_FACE neighbours[2] = {{-1, -1, 1}, {0, -1, -1}};
  q.put(object_chunk("NEIGHBOUR"), 0, neighbours, 2);
  const std::string path = temp_path("later.qvx"), config = temp_path("later.cfg");
  q.save(path);
  Loaded l = load_file(path);
  EXPECT_EQ(l.log, "");
  {
    FILE* f = fopen(config.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    fputs("material(painted).textured=1\r\n", f);
    fclose(f);
  }
  _QVX_LOADCONFIG(l.s, config);
  ASSERT_TRUE(l.s.MATERIAL[0].TEXTURED);

  const uint8_t texels[8] = {255, 0, 0, 255, 0, 255, 0, 255};
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 2, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
  l.s.MATERIAL[0].TEXTURE = int32_t(texture);
  // Anisotropic filtering would blend the two texels.
  const uint8_t aniso = _QVX_ANISO;
  _QVX_ANISO = 0;
  // The statistics counters wrap round rather than overflow.
  _QVX_RENDERED_FACE = INT32_MAX;
  _QVX_RENDERED_OBJ = INT32_MAX;
  draw_alone(l.s);
  EXPECT_EQ(_QVX_RENDERED_FACE, INT32_MIN + 1);
  EXPECT_EQ(_QVX_RENDERED_OBJ, INT32_MIN);
  std::vector<uint8_t> px = pixel_at(32, 20);
  EXPECT_EQ(px[0], 0);
  EXPECT_EQ(px[1], 255);

  // The same texture as frame-buffer slot 0 of a GL that needs power-of-two sizes, the picture in the
  // left half: the coordinates are scaled into that half, which is red here.
  const uint32_t saved_slot = _QVX_FRAME_BUFFER_TEXTURE[0];
  const float saved_u = qvx_fb_tex_u;
  _QVX_FRAME_BUFFER_TEXTURE[0] = texture;
  qvx_fb_tex_u = 0.5f;
  draw_alone(l.s);
  _QVX_FRAME_BUFFER_TEXTURE[0] = saved_slot;
  qvx_fb_tex_u = saved_u;
  _QVX_ANISO = aniso;
  glDeleteTextures(1, &texture);
  px = pixel_at(32, 20);
  EXPECT_EQ(px[0], 255);
  EXPECT_EQ(px[1], 0);
}

// A second load into the same record: arrays that the second file does not replace are measured by
// their real size, not trusted with the second file's counts.
TEST_F(SceneLoad, ASecondLoadMeasuresTheArraysOfTheFirst) {
  const _QVX_KEYVECTOR keys[3] = {{0, 0, 0, 0}, {10, 1, 0, 0}, {20, 2, 0, 0}};
  QvxBytes first;
  first.i32(scene_chunk("CAMPOSKEYS"), 3)
      .put(scene_chunk("CAMPOSITION"), 0, keys, 3)
      .i32(scene_chunk("CAMTARGETKEYS"), 2)
      .put(scene_chunk("CAMTARGET"), 0, keys, 2);
  first.i32(light_chunk("POSKEYS"), 2, 4).put(light_chunk("POSITION"), 4, keys, 2);
  QvxBytes second;
  second.i32(scene_chunk("CAMPOSKEYS"), 50).i32(scene_chunk("CAMTARGETKEYS"), 40).i32(light_chunk("POSKEYS"), 30, 4);
  const std::string a = temp_path("first.qvx"), b = temp_path("second.qvx");
  first.save(a);
  second.save(b);
  Loaded l = load_file(a);
  EXPECT_EQ(l.log, "");
  StderrCapture cap;
  _QVX_LOADSCENE(l.s, b);
  const std::string P = b + ": ";
  EXPECT_EQ(cap.stop(), P + "CAMPOSKEYS 50 mended to 3\n" + P + "CAMTARGETKEYS 40 mended to 2\n" + P +
                            "light 4 POSKEYS 30 mended to 2\n");
  EXPECT_EQ(l.s.CAMPOSKEYS, 3);
  EXPECT_EQ(l.s.CAMTARGETKEYS, 2);
  EXPECT_EQ(l.s.LIGHT[4].POSKEYS, 2);
}

// The pairwise rule of the connectivity table, compared every pair of faces.
void quadratic_neighbours(const std::vector<_QVX_FACE>& faces, std::vector<_QVX_FACE>& out) {
  const int F = int(faces.size());
  out.assign(F, {-1, -1, -1});
  auto corner = [](const _QVX_FACE& f, int k) { return k == 0 ? f.A : k == 1 ? f.B : f.C; };
  auto set = [](_QVX_FACE& f, int k, int v) { (k == 0 ? f.A : k == 1 ? f.B : f.C) = v; };
  for (int i = 0; i < F - 1; ++i)
    for (int j = i + 1; j < F; ++j)
      for (int a = 0; a < 3; ++a) {
        if (corner(out[i], a) != -1) continue;
        for (int b = 0; b < 3; ++b) {
          int a0 = corner(faces[i], a), a1 = corner(faces[i], (a + 1) % 3);
          int b0 = corner(faces[j], b), b1 = corner(faces[j], (b + 1) % 3);
          if (std::min(a0, a1) == std::min(b0, b1) && std::max(a0, a1) == std::max(b0, b1)) {
            set(out[i], a, j);
            set(out[j], b, i);
          }
        }
      }
}

TEST(Connectivity, MatchesThePairwiseRuleOnRandomMeshes) {
  std::mt19937 rng(0);
  struct Case {
    int faces, vertices;
  } cases[] = {{1, 3}, {2, 4}, {40, 6}, {200, 12}, {300, 60}, {500, 400}, {64, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.faces);
    for (int round = 0; round < 5; ++round) {
      // Few vertices make edges shared by many faces (non-manifold) and repeated corners (degenerate
      // faces); many vertices make open meshes with lone edges.
      std::vector<_QVX_FACE> faces(c.faces), want, nb(c.faces, {7, 7, 7});
      for (_QVX_FACE& f : faces)
        f = {int(rng() % c.vertices), int(rng() % c.vertices), int(rng() % c.vertices)};
      quadratic_neighbours(faces, want);
      _QVX_OBJECT o;
      memset(&o, 0, sizeof o);
      o.FACES = c.faces;
      o.ORIG_FACE = faces.data();
      o.FACE = nullptr;
      o.NEIGHBOUR = nb.data();
      _QVX_CALCNEIGHBOURS(o);
      ASSERT_EQ(memcmp(nb.data(), want.data(), nb.size() * sizeof(_QVX_FACE)), 0);
    }
  }
}

TEST(Connectivity, ClosedAndOpenMeshes) {
  // A tetrahedron: every edge has exactly one neighbour. Remove a face: its three edges open up.
  std::vector<_QVX_FACE> tet = {{0, 1, 2}, {0, 3, 1}, {1, 3, 2}, {2, 3, 0}}, nb(4);
  _QVX_OBJECT o;
  memset(&o, 0, sizeof o);
  o.FACES = 4;
  o.ORIG_FACE = tet.data();
  o.NEIGHBOUR = nb.data();
  _QVX_CALCNEIGHBOURS(o);
  for (const _QVX_FACE& n : nb) EXPECT_TRUE(n.A >= 0 && n.B >= 0 && n.C >= 0);
  EXPECT_EQ(nb[0].A, 1);  // edge 0-1 of face 0 is edge 1-0 (its corner 2 to corner 0) of face 1
  EXPECT_EQ(nb[1].C, 0);
  o.FACES = 3;
  _QVX_CALCNEIGHBOURS(o);
  int open = 0;
  for (int f = 0; f < 3; ++f) open += (nb[f].A == -1) + (nb[f].B == -1) + (nb[f].C == -1);
  EXPECT_EQ(open, 3);
}

}  // namespace
