// The scene passes and the engine operations beside them, drawn with the real GL.
#include <cmath>
#include <string>

#include "Quarvex/framebuffer.h"
#include "Quarvex/render_object.h"
#include "Quarvex/render_passes.h"
#include "Quarvex/scene_objects.h"
#include "drawing/drawing_fixture.h"
#include "support/vyr_test.h"

// Objects in passes 2, 0, 1 (index order) with depth off are drawn as 0, 1, 2, later over earlier. An
// invisible object and objects whose pass is above MAXPASS or below 0 are not drawn.
TEST_F(Drawing, PassesDrawByAscendingPassNumberAndSkipInvisibleAndOutOfRangeObjects) {
  BuiltScene b;
  b.set_test_camera();
  auto flat = [&](float r, float g, float bl) {
    _QVX_MATERIAL m = BuiltScene::material(r, g, bl);
    m.DEPTHTEST = 3;
    return b.add_material(m);
  };
  b.add_wall(flat(1, 0, 0), -1, -1, 1, 1, 0, 2);
  b.add_wall(flat(0, 1, 0), -3, -1, 3, 1, 0, 0);
  b.add_wall(flat(0, 0, 1), -2, -1, 2, 1, 0, 1);
  b.add_wall(flat(1, 1, 0), -4, -1, 4, 1, 0, 3);
  b.add_wall(flat(0, 1, 1), -4, -1, 4, 1, 0, -1);
  const int32_t hidden = b.add_wall(flat(1, 1, 1), -4, -1, 4, 1, 0, 1);
  b.obj(hidden).VISIBLE = 0;
  b.finish();
  b.scene.MAXPASS = 2;

  _QVX_RENDERSCENEANIM(b.scene, 0);
  EXPECT_PIXEL(at(0, 0), 1, 0, 0);
  EXPECT_PIXEL(at(1.5f, 0), 0, 0, 1);
  EXPECT_PIXEL(at(2.5f, 0), 0, 1, 0);
  EXPECT_PIXEL(at(3.5f, 0), 0, 0, 0);
  EXPECT_EQ(_QVX_RENDERED_OBJ, 3);

  // The selection pass uses the same loop.
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  _QVX_RENDERSCENEANIM_LIT(b.scene, 0);
  EXPECT_PIXEL(at(0, 0), 1, 0, 0);
  EXPECT_PIXEL(at(1.5f, 0), 0, 0, 1);
  EXPECT_PIXEL(at(3.5f, 0), 0, 0, 0);
}

TEST_F(Drawing, NoPassesBelowZero) {
  BuiltScene b;
  b.set_test_camera();
  b.add_wall(b.add_material(BuiltScene::material(1, 1, 1)), -1, -1, 1, 1, 0);
  b.finish();
  b.scene.MAXPASS = -1;
  _QVX_RENDERSCENEANIM(b.scene, 0);
  EXPECT_PIXEL(at(0, 0), 0, 0, 0);
}

// The main pass leaves alpha test off, depth writes on and the clip plane off, whatever the last
// material asked for.
TEST_F(Drawing, MainPassStateLeftBehindAndClipPlane) {
  BuiltScene b;
  b.set_test_camera();
  _QVX_MATERIAL m = BuiltScene::material(1, 0, 0);
  m.ALPHATEST = 0.1f;
  m.DEPTHTEST = 1;
  m.BLEND = 1;
  b.add_wall(b.add_material(m), -2, -1, 2, 1, 0);
  b.finish();
  _QVX_CLIP_PLANE = 1;
  PLANE[0] = 1;  // keeps x >= 0
  PLANE[1] = PLANE[2] = PLANE[3] = 0;

  _QVX_RENDERSCENEANIM(b.scene, 0);
  EXPECT_PIXEL(at(-1, 0), 0, 0, 0);
  EXPECT_PIXEL(at(1, 0), 1, 0, 0);
  EXPECT_FALSE(glIsEnabled(GL_ALPHA_TEST));
  EXPECT_FALSE(glIsEnabled(GL_CLIP_PLANE0));
  GLboolean mask = 0;
  glGetBooleanv(GL_DEPTH_WRITEMASK, &mask);
  EXPECT_EQ(mask, GL_TRUE);
  EXPECT_TRUE(glIsEnabled(GL_BLEND));  // as the last material set it
  PLANE[0] = 0;
}

struct LightCase {
  const char* name;
  uint8_t enabled;
  float pos_y;      // POS of light 0; in front of the wall is negative y
  int32_t keys;     // one key at y = -5 when 1
  float level;      // expected grey
};
void PrintTo(const LightCase& c, std::ostream* os) { *os << c.name; }

// Lit at the corners of the wall, 5 in front of its centre: cos = 5 / sqrt(27).
static const float kFront = 0.9623f;

class Lights : public Drawing, public ::testing::WithParamInterface<LightCase> {};

TEST_P(Lights, SitAtTheirPositionOrTrackAndDisabledOnesGoOff) {
  const LightCase c = GetParam();
  BuiltScene b;
  b.set_test_camera();
  _QVX_MATERIAL m = BuiltScene::material(0, 0, 0);
  m.DIFFUSE = {1, 1, 1};
  m.RECEIVELIGHT = 1;
  b.add_wall(b.add_material(m), -1, -1, 1, 1, 0);
  b.finish();
  _QVX_LIGHT& l = b.scene.LIGHT[0];
  l.ENABLED = c.enabled;
  l.DIFFUSE = {1, 1, 1};
  l.POS = vec(0, c.pos_y, 0);
  _QVX_KEYVECTOR key = {0, 0, -5, 0};
  l.POSKEYS = c.keys;
  l.POSITION = c.keys ? &key : nullptr;
  // An earlier pass left light 0 on in front of the wall.
  glEnable(GL_LIGHT0);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  const GLfloat front[4] = {0, 0, 5, 1};
  glLightfv(GL_LIGHT0, GL_POSITION, front);

  _QVX_RENDERSCENEANIM(b.scene, 0);
  EXPECT_PIXEL(at(0, 0), c.level, c.level, c.level) << c.name;
  EXPECT_EQ(glIsEnabled(GL_LIGHT0), c.enabled ? GL_TRUE : GL_FALSE) << c.name;
  EXPECT_FALSE(glIsEnabled(GL_LIGHT1));
}

INSTANTIATE_TEST_SUITE_P(Drawing, Lights,
                         ::testing::Values(LightCase{"in front, no keys", 1, -5, 0, kFront},
                                           LightCase{"behind, no keys", 1, 5, 0, 0},
                                           LightCase{"behind, track in front", 1, 5, 1, kFront},
                                           LightCase{"disabled", 0, -5, 0, 0}));

struct PickCase {
  float near0;  // y of object 0; object 1 at the other depth
  int mousex, mousey;
  int32_t expected;
};
void PrintTo(const PickCase& c, std::ostream* os) { *os << "pointer " << c.mousex << "," << c.mousey << " near " << c.near0; }

class Pick : public Drawing, public ::testing::WithParamInterface<PickCase> {};

TEST_P(Pick, ReturnsTheNearestObjectUnderThePointer) {
  const PickCase c = GetParam();
  BuiltScene b;
  b.set_test_camera();
  _QVX_MATERIAL m = BuiltScene::material(1, 1, 1);
  m.DEPTHMODE = 3;  // ignored by the pick pass
  const int32_t mat = b.add_material(m);
  b.add_wall(mat, -2, -2, 2, 2, c.near0);
  b.add_wall(mat, -1, -1, 1, 1, -c.near0);
  b.finish();
  MOUSEX = c.mousex;
  MOUSEY = c.mousey;

  EXPECT_EQ(_QVX_RENDERSCENEANIMPICK(b.scene, 0), c.expected);
  EXPECT_EQ(get_int(GL_RENDER_MODE), GL_RENDER);
}

INSTANTIATE_TEST_SUITE_P(Drawing, Pick,
                         ::testing::Values(PickCase{2, 320, 239, 2},     // object 1 nearer
                                           PickCase{-2, 320, 239, 1},    // object 0 nearer
                                           PickCase{-2, 360, 239, 1},    // only object 0 there
                                           PickCase{2, 10, 10, 0}));     // empty spot

// The mirror pass draws every object but the mirror mirrored in z, adds the mirror surface over it and
// draws the objects again, whether or not they are visible or in a pass.
TEST_F(Drawing, MirrorPassDrawsMirroredImageSurfaceAndRealImage) {
  BuiltScene b;
  // The camera is scaled by 0.00001 in this pass: near and far are scaled with it.
  b.set_camera(vec(0, -10, 5), vec(0, 0, 0), static_cast<float>(M_PI / 2), 1e-5f, 1e-3f);
  _QVX_MATERIAL floor = BuiltScene::material(0.2f, 0.2f, 0.2f);
  const int32_t mirror = b.add_quad(b.add_material(floor), vec(-6, -6, 0), vec(6, -6, 0), vec(6, 6, 0),
                                    vec(-6, 6, 0), vec(0, 0, 1));
  const int32_t red = b.add_wall(b.add_material(BuiltScene::material(1, 0, 0)), -1, 1, 1, 3, 0, 3);
  b.obj(red).VISIBLE = 0;
  b.finish();
  b.scene.MAXPASS = 0;

  _QVX_RENDERSCENEANIM_MIRROR(b.scene, 0, 1, 1, -1, 0.5f, mirror);
  // The camera is in the projection matrix now, the model-view matrix is identity.
  GLfloat p[16];
  glGetFloatv(GL_PROJECTION_MATRIX, p);
  auto project = [&](float x, float y, float z) {
    const float cx = p[0] * x + p[4] * y + p[8] * z + p[12];
    const float cy = p[1] * x + p[5] * y + p[9] * z + p[13];
    const float cw = p[3] * x + p[7] * y + p[11] * z + p[15];
    return read_pixel(static_cast<int>((cx / cw + 1) * 320), static_cast<int>((cy / cw + 1) * 240));
  };
  EXPECT_PIXEL(project(0, 0, 2), 1, 0, 0);         // real image
  EXPECT_PIXEL(project(0, 0, -2), 1, 0.2f, 0.2f);  // mirrored image under the added surface
  EXPECT_PIXEL(project(4, -4, 0), 0.2f, 0.2f, 0.2f);
  EXPECT_EQ(_QVX_AMBIENT_R, 1.0f);
  EXPECT_EQ(_QVX_RENDERED_OBJ, 3);
}

TEST_F(Drawing, MirrorObjectOutsideTheSceneLeavesOnlyTheImages) {
  BuiltScene b;
  b.set_camera(vec(0, -10, 0), vec(0, 0, 0), static_cast<float>(M_PI / 2), 1e-5f, 1e-3f);
  b.add_wall(b.add_material(BuiltScene::material(1, 0, 0)), -1, -1, 1, 1, 0);
  b.finish();
  for (int32_t mirror : {-1, 5}) {
    const int32_t before = _QVX_RENDERED_OBJ;
    _QVX_RENDERSCENEANIM_MIRROR(b.scene, 0, 1, 1, -1, 1, mirror);
    EXPECT_EQ(_QVX_RENDERED_OBJ - before, 2) << mirror;
  }
}

// Selected objects get white wireframes before the surfaces; the wireframe is not turned with the
// object's pivot rotation.
TEST_F(Drawing, SelectionPassMarksSelectedObjectsUnrotated) {
  BuiltScene b;
  b.set_test_camera();
  const int32_t wall = b.add_wall(b.add_material(BuiltScene::material(1, 0, 0)), -2, -1, 2, 1, 0);
  b.obj(wall).SELECTED = 1;
  b.obj(wall).STATICROTATE = vec(0, 90, 0);  // the surface stands upright: x in [-1, 1], z in [-2, 2]
  b.finish();
  // Somewhere in the 3 x 3 pixels around the unrotated right edge (x = 2) there is a white line.
  auto line_near = [&](float x, float z) {
    for (int dx = -1; dx <= 1; dx++)
      for (int dy = -1; dy <= 1; dy++)
        if (pixel_near(read_pixel(px(x) + dx, py(z) + dy), 1, 1, 1)) return true;
    return false;
  };

  _QVX_RENDERSCENEANIM_LIT(b.scene, 0);
  EXPECT_TRUE(line_near(2, 0.5f));
  EXPECT_PIXEL(at(0, 1.5f), 1, 0, 0);
  EXPECT_PIXEL(at(1.5f, 0.5f), 0, 0, 0);
  GLfloat width = 0;
  glGetFloatv(GL_LINE_WIDTH, &width);
  EXPECT_EQ(width, 2.0f);
  EXPECT_EQ(get_int(GL_DEPTH_FUNC), GL_LESS);

  SHOWSELECTION = 0;
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  _QVX_RENDERSCENEANIM_LIT(b.scene, 0);
  EXPECT_FALSE(line_near(2, 0.5f));
}

TEST_F(Drawing, WireframeDrawerLeavesItsState) {
  BuiltScene b;
  b.set_test_camera();
  b.add_wall(b.add_material(BuiltScene::material(1, 0, 0)), -2, -1, 2, 1, 0);
  b.finish();
  for (int32_t n : {0, 3}) {  // also out of range
    glEnable(GL_CULL_FACE);
    glEnable(GL_LIGHTING);
    glEnable(GL_TEXTURE_2D);
    glDepthFunc(GL_GREATER);
    _QVX_RENDEROBJECTWIREFRAME(b.scene, n, 0, 0.5f);
    GLfloat width = 0;
    glGetFloatv(GL_LINE_WIDTH, &width);
    EXPECT_EQ(width, 2.0f) << n;
    EXPECT_EQ(get_int(GL_DEPTH_FUNC), GL_LESS) << n;
    EXPECT_EQ(glIsEnabled(GL_LIGHTING), n == 0 ? GL_FALSE : GL_TRUE) << n;
    EXPECT_EQ(glIsEnabled(GL_CULL_FACE), n == 0 ? GL_FALSE : GL_TRUE) << n;
    EXPECT_EQ(glIsEnabled(GL_TEXTURE_2D), n == 0 ? GL_FALSE : GL_TRUE) << n;
  }
}

enum class PassKind { main, cross, cross_without_own, selection, mirror, pick };

struct CameraCase {
  const char* name;
  PassKind pass;
  int32_t poskeys, targetkeys;  // of the scene whose camera the pass uses
  const char* message;          // logged line, "" for none
  bool drawn;
};
void PrintTo(const CameraCase& c, std::ostream* os) { *os << c.name; }

class MissingCamera : public Drawing, public ::testing::WithParamInterface<CameraCase> {};

// A pass whose camera has an empty track logs its message on every call and draws nothing; the cross-
// scene pass needs only the second scene's camera.
TEST_P(MissingCamera, LogsAndDrawsNothing) {
  const CameraCase c = GetParam();
  BuiltScene b, cam;
  b.set_test_camera();
  cam.set_test_camera();
  b.add_wall(b.add_material(BuiltScene::material(1, 1, 1)), -1, -1, 1, 1, 0);
  b.finish();
  cam.finish();
  _QVX_SCENE& with_camera = (c.pass == PassKind::cross) ? cam.scene : b.scene;
  with_camera.CAMPOSKEYS = c.poskeys;
  with_camera.CAMTARGETKEYS = c.targetkeys;
  if (c.poskeys == 0) with_camera.CAMPOSITION = nullptr;
  if (c.targetkeys == 0) with_camera.CAMTARGET = nullptr;
  if (c.pass == PassKind::cross_without_own) {
    b.scene.CAMPOSKEYS = b.scene.CAMTARGETKEYS = 0;
    b.scene.CAMPOSITION = b.scene.CAMTARGET = nullptr;
  }

  StderrCapture log;
  int32_t picked = -1;
  switch (c.pass) {
    case PassKind::main: _QVX_RENDERSCENEANIM(b.scene, 0); break;
    case PassKind::cross:
    case PassKind::cross_without_own: _QVX_RENDERSCENEANIMX(b.scene, cam.scene, 0, 0); break;
    case PassKind::selection: _QVX_RENDERSCENEANIM_LIT(b.scene, 0); break;
    case PassKind::mirror: _QVX_RENDERSCENEANIM_MIRROR(b.scene, 0, 1, 1, -1, 1, -1); break;
    case PassKind::pick:
      MOUSEX = 320;
      MOUSEY = 239;
      picked = _QVX_RENDERSCENEANIMPICK(b.scene, 0);
      break;
  }
  const std::string out = log.stop();
  const std::string want = std::string(c.message) + "\n";
  if (*c.message) {
    EXPECT_NE(out.find(want), std::string::npos) << c.name << ": " << out;
  }
  EXPECT_EQ(out.find("cene not renderable") == std::string::npos, *c.message == 0) << c.name << ": " << out;
  if (c.pass == PassKind::pick) {
    EXPECT_EQ(picked, c.drawn ? 1 : 0) << c.name;
  } else if (c.pass != PassKind::mirror) {
    EXPECT_PIXEL(at(0, 0), c.drawn ? 1 : 0, c.drawn ? 1 : 0, c.drawn ? 1 : 0) << c.name;
  }
  EXPECT_EQ(_QVX_RENDERED_OBJ, c.drawn ? (c.pass == PassKind::mirror ? 2 : 1) : 0) << c.name;
}

static const char kUpper[] = "QUARVEX: Scene not renderable without camera animation target and position track";
static const char kMixed[] = "Quarvex: Scene not renderable without camera animation target and position track";

INSTANTIATE_TEST_SUITE_P(
    Drawing, MissingCamera,
    ::testing::Values(CameraCase{"main, no eye keys", PassKind::main, 0, 1, kUpper, false},
                      CameraCase{"main, no target keys", PassKind::main, 1, 0, kUpper, false},
                      CameraCase{"cross, second scene without camera", PassKind::cross, 1, 0, kUpper, false},
                      CameraCase{"cross, first scene without camera", PassKind::cross_without_own, 1, 1, "", true},
                      CameraCase{"selection", PassKind::selection, 0, 0, kUpper, false},
                      CameraCase{"mirror", PassKind::mirror, 1, 0, kMixed, false},
                      CameraCase{"pick", PassKind::pick, 0, 1, "", false},
                      CameraCase{"pick with camera", PassKind::pick, 1, 1, "", true}));

TEST(ObjectNames, EnableDisableAndIndexByName) {
  BuiltScene b;
  for (const char* name : {"lamp", "Lamp", "lamp", "lampshade"}) {
    _QVX_OBJECT o;
    memset(&o, 0, sizeof o);
    o.NAME = ss_make(name);
    o.VISIBLE = 1;
    b.objects.push_back(o);
    b.vertices.emplace_back();
    b.normals.emplace_back();
    b.faces.emplace_back();
    b.texcoords.emplace_back();
  }
  b.scene.OBJECTS = 4;
  b.scene.OBJ = b.objects.data();

  EXPECT_EQ(_QVX_INDEXBYNAME(b.scene, "lamp"), 2);  // the last match
  EXPECT_EQ(_QVX_INDEXBYNAME(b.scene, "Lamp"), 1);
  EXPECT_EQ(_QVX_INDEXBYNAME(b.scene, "lam"), 65535);
  EXPECT_EQ(_QVX_INDEXBYNAME(b.scene, ""), 65535);

  _QVX_DISABLE(b.scene, "lamp");
  EXPECT_EQ(std::vector<int>({b.objects[0].VISIBLE, b.objects[1].VISIBLE, b.objects[2].VISIBLE,
                              b.objects[3].VISIBLE}),
            std::vector<int>({0, 1, 0, 1}));
  _QVX_DISABLE(b.scene, "nothing");
  EXPECT_EQ(b.objects[1].VISIBLE, 1);
  _QVX_ENABLE(b.scene, "lamp");
  EXPECT_EQ(b.objects[0].VISIBLE, 1);
  EXPECT_EQ(b.objects[2].VISIBLE, 1);
}

TEST(EngineLevels, AreOnlyStored) {
  qvx_reset_globals();
  _QVX_AMBIENT(0.1f, 0.2f, 0.3f);
  _QVX_IAMBIENT(0.4f, 0.5f, 0.6f);
  _QVX_MOVE(1, 2, 3);
  EXPECT_EQ(std::vector<float>({_QVX_AMBIENT_R, _QVX_AMBIENT_G, _QVX_AMBIENT_B, _QVX_IAMBIENT_R,
                                _QVX_IAMBIENT_G, _QVX_IAMBIENT_B, _QVX_MOVE_X, _QVX_MOVE_Y, _QVX_MOVE_Z}),
            std::vector<float>({0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 1, 2, 3}));
}

// Colour to black with alpha 0, depth and stencil to their clear values, which stay as they were.
TEST_F(Drawing, ClearKeepsTheDepthAndStencilClearValues) {
  glClearColor(1, 1, 1, 1);
  glClearDepth(0.5);
  glClearStencil(3);
  glClear(GL_COLOR_BUFFER_BIT);
  _QVX_CLEAR();
  EXPECT_PIXEL(read_pixel(100, 100), 0, 0, 0);
  GLfloat depth = 0;
  glReadPixels(100, 100, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
  EXPECT_NEAR(depth, 0.5f, 1e-6);
  GLubyte stencil = 0;
  glReadPixels(100, 100, 1, 1, GL_STENCIL_INDEX, GL_UNSIGNED_BYTE, &stencil);
  EXPECT_EQ(stencil, 3);
  GLfloat clear[4];
  glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
  EXPECT_EQ(std::vector<float>(clear, clear + 4), std::vector<float>({0, 0, 0, 0}));
  glGetFloatv(GL_DEPTH_CLEAR_VALUE, clear);
  EXPECT_EQ(clear[0], 0.5f);
}

// The cross-scene pass takes the objects at one frame and the camera of another scene at another
// frame. A small quad moves from x = -3 (frame 0) to x = 3 (frame 10); the camera scene's eye goes from
// 10 to 20 units before the origin over the same frames. The scene's own camera looks elsewhere.
TEST_F(Drawing, CrossScenePassTakesObjectsAndCameraAtTheirOwnFrames) {
  BuiltScene b;
  b.set_camera(vec(30, -10, 30), vec(30, 0, 30), static_cast<float>(M_PI / 2), 1.0f, 100.0f);
  const int32_t quad = b.add_wall(b.add_material(BuiltScene::material(1, 1, 1)), -0.5f, -0.5f, 0.5f, 0.5f, 0);
  b.finish();
  _QVX_KEYVECTOR track[2] = {{0, -3, 0, 0}, {10, 3, 0, 0}};
  b.obj(quad).POSKEYS = 2;
  b.obj(quad).POSITION = track;

  BuiltScene cam;
  cam.set_test_camera();
  cam.finish();
  _QVX_KEYVECTOR eye[2] = {{0, 0, -10, 0}, {10, 0, -20, 0}};
  _QVX_KEYVECTOR target[2] = {{0, 0, 0, 0}, {10, 0, 0, 0}};
  _QVX_VECTOR eye_ease[2] = {}, target_ease[2] = {};
  cam.scene.CAMPOSKEYS = cam.scene.CAMTARGETKEYS = 2;
  cam.scene.CAMPOSITION = eye;
  cam.scene.CAMTARGET = target;
  cam.scene.CAMPOSEASE = eye_ease;
  cam.scene.CAMTARGETEASE = target_ease;

  // The quad's centre on the 640 x 480 picture: 24 pixels per unit at 10 units, 12 at 20; its half
  // width is 12 or 6 pixels.
  struct {
    float frame, camera_frame;
    int centre;
    bool near_camera;
  } cases[] = {
      {0, 0, 248, true}, {10, 0, 392, true}, {0, 10, 284, false}, {10, 10, 356, false}, {5, 10, 320, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "frame " << c.frame << ", camera frame " << c.camera_frame);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    _QVX_RENDERSCENEANIMX(b.scene, cam.scene, c.frame, c.camera_frame);
    EXPECT_PIXEL(read_pixel(c.centre, 240), 1, 1, 1);
    EXPECT_PIXEL(read_pixel(c.centre + 9, 240), c.near_camera ? 1 : 0, c.near_camera ? 1 : 0, c.near_camera ? 1 : 0);
    EXPECT_PIXEL(read_pixel(c.centre + 15, 240), 0, 0, 0);
    EXPECT_PIXEL(read_pixel(c.centre - 15, 240), 0, 0, 0);
    EXPECT_FLOAT_EQ(CAMPOSITION.Y, c.camera_frame == 0 ? -10.0f : -20.0f);
  }
  b.obj(quad).POSITION = nullptr;
  b.obj(quad).POSKEYS = 0;
}
