// Stencil shadows on scenes built in code and loaded through the scene file, so faces, normals, centres
// and connectivity are the loader's: silhouettes of closed and open meshes, the stencil count read back
// against the shadow a ray test predicts, and the shadow-receiving colours of the shadow pass.
#include <math.h>
#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Quarvex/framebuffer.h"
#include "Quarvex/render_passes.h"
#include "Quarvex/scene_chunks.h"
#include "Quarvex/scene_load.h"
#include "Quarvex/scene_textures.h"
#include "Quarvex/shadows.h"
#include "Quarvex/vector_math.h"
#include "drawing/drawing_fixture.h"

namespace {

// Adds a box [LO, HI] to B as one mesh of triangles wound counter-clockwise seen from outside; without
// its top face when OPEN.
int32_t add_box(BuiltScene& b, int32_t material, _QVX_VECTOR lo, _QVX_VECTOR hi, bool open) {
  std::vector<_QVX_VECTOR> v;
  for (int i = 0; i < 8; i++) v.push_back(vec(i & 1 ? hi.X : lo.X, i & 2 ? hi.Y : lo.Y, i & 4 ? hi.Z : lo.Z));
  struct Side {
    int c[4];
    _QVX_VECTOR out;
  };
  const Side sides[] = {{{0, 1, 3, 2}, vec(0, 0, -1)}, {{0, 1, 5, 4}, vec(0, -1, 0)}, {{2, 3, 7, 6}, vec(0, 1, 0)},
                        {{0, 2, 6, 4}, vec(-1, 0, 0)}, {{1, 3, 7, 5}, vec(1, 0, 0)},  {{4, 5, 7, 6}, vec(0, 0, 1)}};
  std::vector<_QVX_FACE> f;
  for (const Side& s : sides) {
    if (open && s.out.Z > 0) continue;
    int c[4] = {s.c[0], s.c[1], s.c[2], s.c[3]};
    const _QVX_VECTOR n = VECTOR_CROSS(VECTOR_SUB(v[c[1]], v[c[0]]), VECTOR_SUB(v[c[2]], v[c[0]]));
    if (n.X * s.out.X + n.Y * s.out.Y + n.Z * s.out.Z < 0) std::swap(c[1], c[3]);
    f.push_back({c[0], c[1], c[2]});
    f.push_back({c[0], c[2], c[3]});
  }
  _QVX_OBJECT o;
  memset(&o, 0, sizeof o);
  o.VISIBLE = 1;
  o.CASTSHADOW = 1;
  o.BACKFACECULL = 1;
  o.VERTICES = 8;
  o.FACES = static_cast<int32_t>(f.size());
  o.MATERIAL = material;
  o.POS = vec((lo.X + hi.X) / 2, (lo.Y + hi.Y) / 2, (lo.Z + hi.Z) / 2);
  b.objects.push_back(o);
  b.vertices.push_back(v);
  b.normals.push_back({});
  b.faces.push_back(f);
  b.texcoords.push_back({});
  return static_cast<int32_t>(b.objects.size()) - 1;
}

// Writes B (after finish) to a scene file and loads it back into SCENE: the loader's face normals,
// centres, connectivity and volume arrays.
void load_built(BuiltScene& b, _QVX_SCENE& scene) {
  std::vector<std::vector<_QVX_FACE>> neighbours(b.objects.size());
  for (size_t i = 0; i < b.objects.size(); i++) {
    _QVX_OBJECT& o = b.objects[i];
    o.ORIG_FACE = o.FACE;
    neighbours[i].resize(o.FACES);
    o.NEIGHBOUR = neighbours[i].data();
    _QVX_CALCNEIGHBOURS(o);
  }
  const std::string path = "/tmp/vyr_shadow_scene_" + std::to_string(getpid()) + ".qvx";
  ASSERT_TRUE(_QVX_SAVESCENE(b.scene, path));
  memset(&scene, 0, sizeof scene);
  _QVX_LOADSCENE(scene, path);
  ASSERT_EQ(scene.OBJECTS, b.scene.OBJECTS);
}

typedef std::pair<std::vector<float>, std::vector<float>> Edge;  // end points, smaller first

Edge edge(_QVX_VECTOR a, _QVX_VECTOR b) {
  std::vector<float> p{a.X, a.Y, a.Z}, q{b.X, b.Y, b.Z};
  return p < q ? Edge(p, q) : Edge(q, p);
}

// The edges CONTOUR marks, by their end points.
std::set<Edge> marked_edges(const _QVX_OBJECT& o) {
  std::set<Edge> out;
  for (int32_t f = 0; f < o.FACES; f++)
    for (int k = 0; k < 3; k++)
      if (o.CONTOUR[3 * f + k])
        out.insert(edge(o.VERTEX[face_corner(o.FACE[f], k)], o.VERTEX[face_corner(o.FACE[f], (k + 1) % 3)]));
  return out;
}

// Edges of the unit box [-1, 1]^3 given as corner pairs (x, y, z in -1/1).
std::set<Edge> box_edges(const std::vector<std::vector<int>>& pairs) {
  std::set<Edge> out;
  for (const std::vector<int>& p : pairs)
    out.insert(edge(vec(float(p[0]), float(p[1]), float(p[2])), vec(float(p[3]), float(p[4]), float(p[5]))));
  return out;
}

class Shadows : public Drawing {
 protected:
  void TearDown() override {
    if (loaded_) _QVX_FREESCENE(scene_);
  }
  // A scene of one box, closed or open, loaded through the scene file.
  void load_box(bool open) {
    BuiltScene b;
    b.add_material(BuiltScene::material(1, 1, 1));
    add_box(b, 0, vec(-1, -1, -1), vec(1, 1, 1), open);
    b.set_test_camera();
    b.finish();
    load_built(b, scene_);
    loaded_ = true;
  }
  _QVX_SCENE scene_;
  bool loaded_ = false;
};

struct SilhouetteCase {
  const char* name;
  bool open;
  _QVX_VECTOR light;
  std::vector<std::vector<int>> edges;
};

TEST_F(Shadows, ContourMarksTheEdgesBetweenLitAndUnlitFaces) {
  const SilhouetteCase cases[] = {
      // One face towards the light: its square, not its diagonal.
      {"closed, one face", false, vec(5, 0.3f, 0.2f),
       {{1, -1, -1, 1, 1, -1}, {1, 1, -1, 1, 1, 1}, {1, 1, 1, 1, -1, 1}, {1, -1, 1, 1, -1, -1}}},
      // A corner towards the light: three faces lit, the hexagon around them.
      {"closed, corner", false, vec(5, 6, 7),
       {{1, -1, -1, 1, 1, -1}, {1, 1, -1, -1, 1, -1}, {-1, 1, -1, -1, 1, 1}, {-1, 1, 1, -1, -1, 1},
        {-1, -1, 1, 1, -1, 1}, {1, -1, 1, 1, -1, -1}}},
      // Open at the top: the rims of the lit walls are border edges and are marked as well.
      {"open, corner", true, vec(5, 6, 7),
       {{1, -1, -1, 1, 1, -1}, {1, 1, -1, -1, 1, -1}, {-1, 1, -1, -1, 1, 1}, {-1, 1, 1, 1, 1, 1},
        {1, 1, 1, 1, -1, 1}, {1, -1, 1, 1, -1, -1}}},
  };
  for (const SilhouetteCase& c : cases) {
    SCOPED_TRACE(c.name);
    if (loaded_) _QVX_FREESCENE(scene_);
    load_box(c.open);
    _QVX_OBJECT& o = scene_.OBJ[0];
    // Stale marks from an earlier light must go.
    memset(o.CONTOUR, 1, 3 * size_t(o.FACES));
    _QVX_FACE_VISIBLE(o, c.light, vec(0, 0, 0));
    _QVX_SCAN_CONTOUR(o);
    EXPECT_EQ(marked_edges(o), box_edges(c.edges));
  }
}

TEST_F(Shadows, VolumeQuadsExtrudeTheSilhouetteAwayFromTheLight) {
  load_box(false);
  _QVX_OBJECT& o = scene_.OBJ[0];
  const _QVX_VECTOR light = vec(5, 0.3f, 0.2f), move = vec(0, 0, 2);
  _QVX_INFINITY = 10;
  // The position moves both the faces seen and the quads: the same face lit from a light moved along.
  _QVX_FACE_VISIBLE(o, VECTOR_ADD(light, move), move);
  _QVX_SCAN_CONTOUR(o);
  scene_.VOLUMEARRAYLENGTH = 0;
  _QVX_CALC_VOLUME(scene_, o, VECTOR_ADD(light, move), move);
  ASSERT_EQ(scene_.VOLUMEARRAYLENGTH, 4);
  std::set<Edge> near_edges;
  for (int q = 0; q < 4; q++) {
    const _QVX_VECTOR* v = scene_.VOLUMEARRAY + 4 * q;
    near_edges.insert(edge(VECTOR_SUB(v[0], move), VECTOR_SUB(v[3], move)));
    for (int e = 0; e < 2; e++) {
      const _QVX_VECTOR a = e == 0 ? v[0] : v[3], far = e == 0 ? v[1] : v[2];
      const _QVX_VECTOR want = VECTOR_ADD(a, VECTOR_SCALE(VECTOR_SUB(a, VECTOR_ADD(light, move)), 10));
      EXPECT_FLOAT_EQ(far.X, want.X);
      EXPECT_FLOAT_EQ(far.Y, want.Y);
      EXPECT_FLOAT_EQ(far.Z, want.Z);
    }
  }
  EXPECT_EQ(near_edges, box_edges({{1, -1, -1, 1, 1, -1}, {1, 1, -1, 1, 1, 1}, {1, 1, 1, 1, -1, 1}, {1, -1, 1, 1, -1, -1}}));
  // Appending past the room the scene's faces give writes nothing.
  scene_.VOLUMEARRAYLENGTH = 3 * o.FACES;
  const _QVX_VECTOR before = scene_.VOLUMEARRAY[0];
  _QVX_CALC_VOLUME(scene_, o, light, move);
  EXPECT_EQ(scene_.VOLUMEARRAYLENGTH, 3 * o.FACES);
  EXPECT_EQ(memcmp(&before, &scene_.VOLUMEARRAY[0], sizeof before), 0);
}

// A floor under a floating box, a light above it, a camera from the front and above.
class StencilScene : public Shadows {
 protected:
  const _QVX_VECTOR eye = vec(0, -12, 12), light = vec(0, 0, 10);
  const float fov = float(M_PI / 3);

  void SetUp() override {
    Shadows::SetUp();
    if (HasFatalFailure()) return;
    BuiltScene b;
    b.add_material(BuiltScene::material(0.5f, 0.5f, 0.5f));
    b.add_quad(0, vec(-10, -10, 0), vec(10, -10, 0), vec(10, 10, 0), vec(-10, 10, 0), vec(0, 0, 1));
    add_box(b, 0, vec(-1, -1, 2), vec(1, 1, 4), false);
    b.set_camera(eye, vec(0, 0, 0), fov, 1, 100);
    b.finish();
    load_built(b, scene_);
    loaded_ = true;
  }

  // Stencil values of the whole 640 x 480 window after the picture and the volumes.
  std::vector<uint8_t> stencil_after_volumes() {
    _QVX_CLEAR();
    _QVX_RENDERSCENEANIM(scene_, 0);
    _QVX_RENDERSTENCIL(scene_, light, 0);
    std::vector<uint8_t> s(640 * 480, 0xEE);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, 640, 480, GL_STENCIL_INDEX, GL_UNSIGNED_BYTE, s.data());
    return s;
  }

  // Where the ray through the centre of pixel (X, Y) meets the floor, unless the box is in the way.
  bool floor_point(int x, int y, double& fx, double& fy) const {
    const double f[3] = {0 - eye.X, 0 - eye.Y, 0 - eye.Z};
    const double fl = sqrt(f[0] * f[0] + f[1] * f[1] + f[2] * f[2]);
    const double fw[3] = {f[0] / fl, f[1] / fl, f[2] / fl};
    double r[3] = {fw[1] * 1 - fw[2] * 0, fw[2] * 0 - fw[0] * 1, 0};  // forward x up(0, 0, 1)
    const double rl = sqrt(r[0] * r[0] + r[1] * r[1]);
    r[0] /= rl;
    r[1] /= rl;
    const double u[3] = {r[1] * fw[2] - r[2] * fw[1], r[2] * fw[0] - r[0] * fw[2], r[0] * fw[1] - r[1] * fw[0]};
    const double t = tan(fov / 2);
    const double nx = ((x + 0.5) / 640 * 2 - 1) * t * 4 / 3, ny = ((y + 0.5) / 480 * 2 - 1) * t;
    double d[3];
    for (int i = 0; i < 3; i++) d[i] = fw[i] + nx * r[i] + ny * u[i];
    if (d[2] >= 0) return false;
    const double hit = -eye.Z / d[2];
    fx = eye.X + hit * d[0];
    fy = eye.Y + hit * d[1];
    if (fabs(fx) > 10 || fabs(fy) > 10) return false;
    // Slab test against the box [-1, 1] x [-1, 1] x [2, 4] before the floor.
    double t0 = 0, t1 = hit;
    const double lo[3] = {-1, -1, 2}, hi[3] = {1, 1, 4}, o[3] = {eye.X, eye.Y, eye.Z};
    for (int i = 0; i < 3; i++) {
      double a = (lo[i] - o[i]) / d[i], b = (hi[i] - o[i]) / d[i];
      if (a > b) std::swap(a, b);
      t0 = std::max(t0, a);
      t1 = std::min(t1, b);
    }
    return t0 > t1;
  }
};

TEST_F(StencilScene, StencilMarksExactlyTheShadowOnTheFloor) {
  const std::vector<uint8_t> s = stencil_after_volumes();
  // From the light at height 10 through the box's top at height 4 the shadow reaches 10/6 out.
  const double edge = 10.0 / 6.0, margin = 0.15;
  int shadowed = 0, lit = 0, wrong = 0;
  for (int y = 0; y < 480; y++)
    for (int x = 0; x < 640; x++) {
      double fx, fy;
      if (!floor_point(x, y, fx, fy)) continue;
      const double out = std::max(fabs(fx), fabs(fy));
      if (fabs(out - edge) < margin) continue;
      const bool want = out < edge;
      const bool got = s[size_t(y) * 640 + x] != 0;
      (want ? shadowed : lit)++;
      if (want != got && wrong++ < 5) ADD_FAILURE() << "pixel " << x << "," << y << " floor " << fx << "," << fy;
    }
  EXPECT_EQ(wrong, 0);
  EXPECT_GT(shadowed, 1000);
  EXPECT_GT(lit, 10000);
  // The state left behind: stencil test on with GL_ALWAYS, writes to colour and depth back on.
  EXPECT_TRUE(glIsEnabled(GL_STENCIL_TEST));
  EXPECT_EQ(get_int(GL_STENCIL_FUNC), GL_ALWAYS);
  GLboolean colour[4] = {0, 0, 0, 0}, depth = 0;
  glGetBooleanv(GL_COLOR_WRITEMASK, colour);
  glGetBooleanv(GL_DEPTH_WRITEMASK, &depth);
  EXPECT_TRUE(colour[0] && colour[1] && colour[2] && colour[3] && depth);
  EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
}

TEST_F(StencilScene, InvisibleOrNonCastingBoxAddsNothing) {
  for (int variant = 0; variant < 2; variant++) {
    SCOPED_TRACE(variant);
    scene_.OBJ[1].VISIBLE = variant == 0 ? 0 : 1;
    scene_.OBJ[1].CASTSHADOW = variant == 0 ? 1 : 0;
    const std::vector<uint8_t> s = stencil_after_volumes();
    size_t nonzero = 0;
    for (uint8_t v : s) nonzero += v != 0;
    EXPECT_EQ(nonzero, 0u);
  }
}

// The shadow pass on a lit wall in front of the shared test camera, light 0 far behind the camera so
// every corner of the wall gets the full diffuse light.
struct ReceiveCase {
  const char* name;
  uint8_t receive;
  float shadowvalue;
  bool stale_modelview;  // an unrelated model-view matrix is current when the pass starts
  float grey;            // ambient 0.2 plus the diffuse 0.5 as far as it is let through
};

TEST_F(Shadows, ReceivingObjectsKeepTheirAmbientAndDimTheRest) {
  const ReceiveCase cases[] = {
      {"receiver, shadow value 0", 1, 0.0f, false, 0.2f},
      {"receiver, shadow value 0.5", 1, 0.5f, false, 0.45f},
      {"not a receiver", 0, 0.0f, false, 0.7f},
      {"receiver after another model-view", 1, 0.5f, true, 0.45f},
  };
  for (const ReceiveCase& c : cases) {
    SCOPED_TRACE(c.name);
    BuiltScene b;
    _QVX_MATERIAL m = BuiltScene::material(0.2f, 0.2f, 0.2f);
    m.DIFFUSE = {0.5f, 0.5f, 0.5f};
    m.RECEIVELIGHT = 1;
    b.add_material(m);
    b.add_wall(0, -5, -5, 5, 5, 0);
    b.set_test_camera();
    b.finish();
    b.obj(0).RECEIVESHADOW = c.receive;
    b.scene.SHADOWVALUE = c.shadowvalue;
    _QVX_LIGHT& l = b.scene.LIGHT[0];
    l.ENABLED = 1;
    l.POS = vec(0, -1000, 0);
    l.AMBIENT = {1, 1, 1};
    l.DIFFUSE = {1, 1, 1};
    const GLfloat no_ambient[4] = {0, 0, 0, 1};
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, no_ambient);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    if (c.stale_modelview) glRotatef(90, 1, 0, 0);
    _QVX_RENDERSCENEANIMSHADOW(b.scene, 0);
    EXPECT_PIXEL(read_pixel(320, 240), c.grey, c.grey, c.grey);
  }
  const GLfloat standard[4] = {0.2f, 0.2f, 0.2f, 1};
  glLightModelfv(GL_LIGHT_MODEL_AMBIENT, standard);
}

}  // namespace
