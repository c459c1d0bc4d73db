// The object drawer and the material render state, drawn through the main pass with the real GL and
// read back pixel by pixel.
#include <vector>

#include "Quarvex/render_object.h"
#include "Quarvex/render_passes.h"
#include "drawing/drawing_fixture.h"

namespace {

// A GL_NEAREST texture of W x H texels from RGBA bytes.
GLuint make_texture(int w, int h, const std::vector<GLubyte>& rgba) {
  GLuint name = 0;
  glGenTextures(1, &name);
  glBindTexture(GL_TEXTURE_2D, name);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  glBindTexture(GL_TEXTURE_2D, 0);
  return name;
}

struct BlendCase {
  int code;
  float r, g, b;  // expected over the background (0.2, 0.4, 0.6) with source (0.6, 0.4, 0.2), alpha 0.25
};
void PrintTo(const BlendCase& c, std::ostream* os) { *os << "blend " << c.code; }

}  // namespace

class BlendCodes : public Drawing, public ::testing::WithParamInterface<BlendCase> {};

TEST_P(BlendCodes, MixTheUnlitAmbientColourWithConstantAlphaIntoTheBackground) {
  const BlendCase c = GetParam();
  BuiltScene b;
  b.set_test_camera();
  const int32_t back = b.add_material(BuiltScene::material(0.2f, 0.4f, 0.6f));
  _QVX_MATERIAL additive = BuiltScene::material(0.0f, 0.0f, 0.0f);
  additive.BLEND = 1;
  _QVX_MATERIAL tested = BuiltScene::material(0.6f, 0.4f, 0.2f);
  tested.CONSTANTALPHA = 0.25f;
  tested.BLEND = static_cast<uint8_t>(c.code);
  b.add_wall(back, -4, -4, 4, 4, 5, 0);
  // Drawn just before the tested object: the state an unknown code keeps.
  b.add_wall(b.add_material(additive), -3.5f, -3.5f, -2.5f, -2.5f, 0, 1);
  b.add_wall(b.add_material(tested), -1, -1, 1, 1, 0, 1);
  b.finish();

  _QVX_RENDERSCENEANIM(b.scene, 0);
  EXPECT_PIXEL(at(0, 0), c.r, c.g, c.b);
}

INSTANTIATE_TEST_SUITE_P(Drawing, BlendCodes,
                         ::testing::Values(BlendCase{0, 0.6f, 0.4f, 0.2f},     // off
                                           BlendCase{1, 0.8f, 0.8f, 0.8f},     // one, one
                                           BlendCase{2, 0.3f, 0.4f, 0.5f},     // alpha, 1 - alpha
                                           BlendCase{3, 0.5f, 0.4f, 0.3f},     // 1 - alpha, alpha
                                           BlendCase{4, 0.44f, 0.4f, 0.52f},   // colour, 1 - colour
                                           BlendCase{7, 0.8f, 0.8f, 0.8f}));   // as the object before

struct DepthCodeCase {
  int code;
  const char* left;   // B in front of A, C between: "green" when B wrote its depth, else "blue"
  const char* right;  // B behind A, C between: "red" when B was tested, else "blue" when B wrote depth
};
void PrintTo(const DepthCodeCase& c, std::ostream* os) { *os << "depth code " << c.code; }

class DepthCodes : public Drawing, public ::testing::WithParamInterface<DepthCodeCase> {};

// A (red) in pass 0, B (green, the code under test) in pass 1, C (blue) in pass 2, all at different
// depths: which colour is left tells whether B was depth-tested and whether it wrote depth.
TEST_P(DepthCodes, SwitchDepthTestAndDepthWrites) {
  const DepthCodeCase c = GetParam();
  BuiltScene b;
  b.set_test_camera();
  const int32_t red = b.add_material(BuiltScene::material(1, 0, 0));
  _QVX_MATERIAL tested = BuiltScene::material(0, 1, 0);
  tested.DEPTHTEST = static_cast<uint8_t>(c.code);
  const int32_t green = b.add_material(tested);
  const int32_t blue = b.add_material(BuiltScene::material(0, 0, 1));
  b.add_wall(red, -4, -2, 4, 2, 3, 0);
  b.add_wall(green, -4, -2, -0.5f, 2, 1, 1);
  b.add_wall(green, 0.5f, -2, 4, 2, 5, 1);
  b.add_wall(blue, -4, -2, -0.5f, 2, 2, 2);
  b.add_wall(blue, 0.5f, -2, 4, 2, 4, 2);
  b.finish();

  _QVX_RENDERSCENEANIM(b.scene, 0);
  auto colour = [](const Pixel& p) -> std::string {
    if (pixel_near(p, 1, 0, 0)) return "red";
    if (pixel_near(p, 0, 1, 0)) return "green";
    if (pixel_near(p, 0, 0, 1)) return "blue";
    return pixel_text(p);
  };
  EXPECT_EQ(colour(at(-2, 0)), c.left);
  EXPECT_EQ(colour(at(2, 0)), c.right);
}

INSTANTIATE_TEST_SUITE_P(Drawing, DepthCodes,
                         ::testing::Values(DepthCodeCase{0, "green", "red"},   // test and write
                                           DepthCodeCase{1, "blue", "red"},    // test only
                                           // "write only": the mask is on, but GL writes no depth
                                           // while the test is off, so it ends like code 3
                                           DepthCodeCase{2, "blue", "green"},
                                           DepthCodeCase{3, "blue", "green"}));  // neither

struct DepthModeCase {
  int mode;
  bool equal, behind, front;  // B (green) wins over A (red) at the same depth, behind it, in front
};
void PrintTo(const DepthModeCase& c, std::ostream* os) { *os << "depth mode " << c.mode; }

class DepthModes : public Drawing, public ::testing::WithParamInterface<DepthModeCase> {};

TEST_P(DepthModes, CompareWithTheMaterialsDepthFunction) {
  const DepthModeCase c = GetParam();
  BuiltScene b;
  b.set_test_camera();
  const int32_t red = b.add_material(BuiltScene::material(1, 0, 0));
  _QVX_MATERIAL tested = BuiltScene::material(0, 1, 0);
  tested.DEPTHMODE = static_cast<uint8_t>(c.mode);
  const int32_t green = b.add_material(tested);
  // A in three pieces so that B's same-depth piece has exactly A's corners.
  b.add_wall(red, -4, -2, -1.5f, 2, 3, 0);
  b.add_wall(red, -1, -2, 1, 2, 3, 0);
  b.add_wall(red, 1.5f, -2, 4, 2, 3, 0);
  b.add_wall(green, -4, -2, -1.5f, 2, 3, 1);
  b.add_wall(green, -1, -2, 1, 2, 5, 1);
  b.add_wall(green, 1.5f, -2, 4, 2, 1, 1);
  b.finish();

  _QVX_RENDERSCENEANIM(b.scene, 0);
  auto winner = [](bool green) { return green ? std::vector<float>{0, 1, 0} : std::vector<float>{1, 0, 0}; };
  const std::vector<std::pair<Pixel, bool>> probes = {
      {read_pixel(270, 240), c.equal}, {read_pixel(320, 240), c.behind}, {read_pixel(370, 240), c.front}};
  for (size_t i = 0; i < probes.size(); i++) {
    const std::vector<float> want = winner(probes[i].second);
    EXPECT_PIXEL(probes[i].first, want[0], want[1], want[2]) << " probe " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Drawing, DepthModes,
                         ::testing::Values(DepthModeCase{0, false, false, true},   // less
                                           DepthModeCase{1, true, false, true},    // less or equal
                                           DepthModeCase{2, true, false, false},   // equal
                                           DepthModeCase{3, false, true, false},   // greater
                                           DepthModeCase{4, true, true, false},    // greater or equal
                                           DepthModeCase{7, false, false, true}));  // less

TEST_F(Drawing, AlphaTestPassesOnlyFragmentsAboveTheThreshold) {
  BuiltScene b;
  b.set_test_camera();
  _QVX_MATERIAL kept = BuiltScene::material(1, 0, 0);
  kept.CONSTANTALPHA = 0.6f;
  kept.ALPHATEST = 0.5f;
  _QVX_MATERIAL dropped = kept;
  dropped.AMBIENT = {0, 1, 0};
  dropped.CONSTANTALPHA = 0.4f;
  b.add_wall(b.add_material(kept), -3, -1, -1, 1, 0);
  b.add_wall(b.add_material(dropped), 1, -1, 3, 1, 0);
  b.finish();

  _QVX_RENDERSCENEANIM(b.scene, 0);
  EXPECT_PIXEL(at(-2, 0), 1, 0, 0);
  EXPECT_PIXEL(at(2, 0), 0, 0, 0);
  EXPECT_FALSE(glIsEnabled(GL_ALPHA_TEST));  // the pass switches it off at its end
}

struct ColourCase {
  const char* name;
  uint8_t receivelight;
  float r, g, b;  // over a blue background, blend code 2, CONSTANTALPHA 0.25
};
void PrintTo(const ColourCase& c, std::ostream* os) { *os << c.name; }

class ObjectColour : public Drawing, public ::testing::WithParamInterface<ColourCase> {};

// Unlit, the object's colour is its ambient colour with CONSTANTALPHA as alpha. Lit, the alpha comes
// from the diffuse material colour (1.0), so the constant alpha has no effect.
TEST_P(ObjectColour, UnlitIsAmbientWithConstantAlphaLitTakesAlphaFromDiffuse) {
  const ColourCase c = GetParam();
  BuiltScene b;
  b.set_test_camera();
  _QVX_MATERIAL m = BuiltScene::material(0.5f, 0.5f, 0.5f);
  m.CONSTANTALPHA = 0.25f;
  m.BLEND = 2;
  m.RECEIVELIGHT = c.receivelight;
  b.add_wall(b.add_material(BuiltScene::material(0, 0, 1)), -4, -4, 4, 4, 5, 0);
  b.add_wall(b.add_material(m), -1, -1, 1, 1, 0, 1);
  b.finish();
  // Light 0 gives only ambient light: lit colour = (0.2 global + 1.0) x 0.5.
  _QVX_LIGHT& l = b.scene.LIGHT[0];
  l.ENABLED = 1;
  l.AMBIENT = {1, 1, 1};

  _QVX_RENDERSCENEANIM(b.scene, 0);
  EXPECT_PIXEL(at(0, 0), c.r, c.g, c.b) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Drawing, ObjectColour,
                         ::testing::Values(ColourCase{"unlit", 0, 0.125f, 0.125f, 0.875f},
                                           ColourCase{"lit", 1, 0.6f, 0.6f, 0.6f}));

// Texels red, green, blue, white along u; UTILE 2 and a scroll of 0.125 per frame at frame 1: the
// coordinate is 2 * (u + 0.125), so the scroll is tiled with the coordinate.
TEST_F(Drawing, TextureScrollIsAppliedBeforeTiling) {
  const GLuint tex = make_texture(4, 1, {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255});
  BuiltScene b;
  b.set_test_camera();
  _QVX_MATERIAL m = BuiltScene::material(1, 1, 1);
  m.TEXTURED = 1;
  m.TEXTURE = static_cast<int32_t>(tex);
  m.UTILE = 2;
  const int32_t wall = b.add_wall(b.add_material(m), -4, -1, 4, 1, 0);
  b.obj(wall).UVDELTA = vec(0.125f, 0, 0);
  b.finish();

  // Without anisotropy the texels stay unfiltered.
  _QVX_ANISO = 0;
  _QVX_RENDERSCENEANIM(b.scene, 1.0f);
  // u = 0.055 gives 0.36 (green; 0.23, red, if tiled first); u = 0.305 gives 0.86 (white; 0.73, blue).
  EXPECT_PIXEL(read_pixel(234, 240), 0, 1, 0);
  EXPECT_PIXEL(read_pixel(282, 240), 1, 1, 1);

  // With it, the texture gets the driver's largest anisotropy; it repeats.
  _QVX_ANISO = 1;
  _QVX_RENDERSCENEANIM(b.scene, 1.0f);
  EXPECT_EQ(static_cast<GLuint>(get_int(GL_TEXTURE_BINDING_2D)), tex);
  if (GLHAVEANISO) {
    GLfloat largest = 0, set = 0;
    glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &largest);
    glGetTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, &set);
    EXPECT_EQ(set, largest);
  }
  GLint wrap = 0;
  glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &wrap);
  EXPECT_EQ(wrap, GL_REPEAT);
  glDeleteTextures(1, &tex);
}

struct EnvCase {
  uint8_t envmode;
  float alpha;
  float r, g, b;  // over the object's own colour (0.2, 0.2, 0.2), blue environment map
};
void PrintTo(const EnvCase& c, std::ostream* os) { *os << "envmode " << int(c.envmode); }

class EnvironmentPass : public Drawing, public ::testing::WithParamInterface<EnvCase> {};

// The environment pass draws the object again with the sphere map only where its first drawing left
// the depth; a nearer object in front of it keeps its colour.
TEST_P(EnvironmentPass, TouchesOnlyThePixelsTheObjectJustDrew) {
  const EnvCase c = GetParam();
  const GLuint env = make_texture(1, 1, {0, 0, 255, 255});
  BuiltScene b;
  b.set_test_camera();
  _QVX_MATERIAL m = BuiltScene::material(0.2f, 0.2f, 0.2f);
  m.ENVMAP = 1;
  m.ENVTEXTURE = static_cast<int32_t>(env);
  m.ENVMODE = c.envmode;
  m.ENVMAPCOLOR = {1, 1, 1};
  m.ENVMAPALPHA = c.alpha;
  b.add_wall(b.add_material(BuiltScene::material(1, 0, 0)), -4, -2, 0, 2, -2, 0);
  b.add_wall(b.add_material(m), -3, -1, 3, 1, 0, 1);
  b.finish();
  const int32_t faces = _QVX_RENDERED_FACE, objs = _QVX_RENDERED_OBJ;

  _QVX_RENDERSCENEANIM(b.scene, 0);
  EXPECT_PIXEL(read_pixel(284, 240), 1, 0, 0);
  EXPECT_PIXEL(read_pixel(356, 240), c.r, c.g, c.b);
  // Counted once; the state of the environment pass stays behind.
  EXPECT_EQ(_QVX_RENDERED_OBJ - objs, 2);
  EXPECT_EQ(_QVX_RENDERED_FACE - faces, 4);
  EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
  EXPECT_EQ(static_cast<GLuint>(get_int(GL_TEXTURE_BINDING_2D)), env);
  EXPECT_EQ(get_int(GL_DEPTH_FUNC), GL_LEQUAL);
  EXPECT_FALSE(glIsEnabled(GL_BLEND));
  EXPECT_FALSE(glIsEnabled(GL_TEXTURE_GEN_S));
  glDeleteTextures(1, &env);
}

INSTANTIATE_TEST_SUITE_P(Drawing, EnvironmentPass,
                         ::testing::Values(EnvCase{0, 1.0f, 0.2f, 0.2f, 1.0f},    // added
                                           EnvCase{1, 0.5f, 0.1f, 0.1f, 0.6f}));  // alpha over

struct DistanceCase {
  const char* name;
  uint8_t lod;
  float drawdistance;  // the object's pivot is 10 from the camera eye
  bool drawn;
};
void PrintTo(const DistanceCase& c, std::ostream* os) { *os << c.name; }

class DistanceRule : public Drawing, public ::testing::WithParamInterface<DistanceCase> {};

TEST_P(DistanceRule, DrawsWithinTheDrawDistanceOfTheCameraEye) {
  const DistanceCase c = GetParam();
  BuiltScene b;
  b.set_test_camera();
  const int32_t wall = b.add_wall(b.add_material(BuiltScene::material(1, 1, 1)), -1, -1, 1, 1, 0);
  b.obj(wall).LOD = c.lod;
  b.finish();
  b.scene.DRAWDISTANCE = c.drawdistance;

  _QVX_RENDERSCENEANIM(b.scene, 0);
  if (c.drawn)
    EXPECT_PIXEL(at(0, 0), 1, 1, 1) << c.name;
  else
    EXPECT_PIXEL(at(0, 0), 0, 0, 0) << c.name;
  EXPECT_EQ(_QVX_RENDERED_OBJ, c.drawn ? 1 : 0) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Drawing, DistanceRule,
                         ::testing::Values(DistanceCase{"lod 1 at exactly the distance", 1, 10.0f, true},
                                           DistanceCase{"lod 1 just beyond", 1, 9.999f, false},
                                           DistanceCase{"lod 0 always", 0, 0.0f, true},
                                           DistanceCase{"lod 2 never", 2, 1000.0f, false}));

// A skipped object leaves fog disabled, the model-view matrix selected and as it was, no buffer object
// bound, and the rest of the state alone.
TEST_F(Drawing, SkippedObjectChangesOnlyWhatItsEndRestores) {
  BuiltScene b;
  b.set_test_camera();
  const int32_t wall = b.add_wall(b.add_material(BuiltScene::material(1, 1, 1)), -1, -1, 1, 1, 0);
  b.obj(wall).LOD = 1;
  b.obj(wall).USEFOG = 1;
  b.obj(wall).BACKFACECULL = 1;
  b.finish();
  b.scene.DRAWDISTANCE = 5;
  _QVX_RENDERSCENEANIM(b.scene, 0);  // sets the camera eye

  glEnable(GL_LIGHTING);
  glDisable(GL_CULL_FACE);
  glMatrixMode(GL_TEXTURE);
  glLoadIdentity();
  glScalef(3, 3, 3);
  glBindBufferARB(GL_ARRAY_BUFFER_ARB, static_cast<GLuint>(b.obj(wall).VERTEXVBO));
  glMatrixMode(GL_PROJECTION);
  const GLint depth = get_int(GL_MODELVIEW_STACK_DEPTH);

  _QVX_RENDEROBJECT(b.scene, wall, 0);
  EXPECT_FALSE(glIsEnabled(GL_FOG));
  EXPECT_EQ(get_int(GL_MATRIX_MODE), GL_MODELVIEW);
  EXPECT_EQ(get_int(GL_MODELVIEW_STACK_DEPTH), depth);
  EXPECT_EQ(get_int(GL_ARRAY_BUFFER_BINDING_ARB), 0);
  EXPECT_EQ(get_int(GL_ELEMENT_ARRAY_BUFFER_BINDING_ARB), 0);
  EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
  EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
  GLfloat texture[16];
  glGetFloatv(GL_TEXTURE_MATRIX, texture);
  EXPECT_EQ(texture[0], 3.0f);
}

// After a drawn object: model-view selected, the object's texture matrix in place, fog off, client
// arrays off, no buffer object bound, culling and lighting as chosen, the colour of the last call.
TEST_F(Drawing, DrawnObjectLeavesItsStateBehind) {
  BuiltScene b;
  b.set_test_camera();
  _QVX_MATERIAL m = BuiltScene::material(0.2f, 0.4f, 0.6f);
  m.TEXTURED = 1;  // no texture coordinates on the object: texturing on, no coordinate array
  m.TEXTUREWRAP = 1;
  m.UTILE = 4;
  m.CONSTANTALPHA = 0.5f;
  m.RECEIVELIGHT = 1;
  const GLuint tex = make_texture(1, 1, {255, 255, 255, 255});
  m.TEXTURE = static_cast<int32_t>(tex);
  const int32_t wall = b.add_wall(b.add_material(m), -1, -1, 1, 1, 0);
  b.obj(wall).TEXTURE = 0;
  b.obj(wall).USEFOG = 1;
  b.obj(wall).BACKFACECULL = 1;
  b.finish();
  _QVX_RENDERSCENEANIM(b.scene, 0);

  EXPECT_EQ(get_int(GL_MATRIX_MODE), GL_MODELVIEW);
  GLfloat texture[16];
  glGetFloatv(GL_TEXTURE_MATRIX, texture);
  EXPECT_EQ(texture[0], 4.0f);
  EXPECT_FALSE(glIsEnabled(GL_FOG));
  EXPECT_FALSE(glIsEnabled(GL_VERTEX_ARRAY));
  EXPECT_FALSE(glIsEnabled(GL_NORMAL_ARRAY));
  EXPECT_FALSE(glIsEnabled(GL_TEXTURE_COORD_ARRAY));
  EXPECT_EQ(get_int(GL_ARRAY_BUFFER_BINDING_ARB), 0);
  EXPECT_EQ(get_int(GL_ELEMENT_ARRAY_BUFFER_BINDING_ARB), 0);
  EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
  EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
  EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
  GLint wrap = 0;
  glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, &wrap);
  EXPECT_EQ(wrap, GL_CLAMP_TO_EDGE);
  GLfloat colour[4];
  glGetFloatv(GL_CURRENT_COLOR, colour);
  EXPECT_FLOAT_EQ(colour[1], 0.4f);
  EXPECT_FLOAT_EQ(colour[3], 0.5f);
  glDeleteTextures(1, &tex);
}

// Numbers outside the scene, negative ones too, draw nothing and change nothing.
TEST_F(Drawing, ObjectNumbersOutsideTheSceneDrawNothing) {
  BuiltScene b;
  b.set_test_camera();
  b.add_wall(b.add_material(BuiltScene::material(1, 1, 1)), -1, -1, 1, 1, 0);
  b.finish();
  glMatrixMode(GL_PROJECTION);
  for (int32_t n : {1, 7, -1}) {
    _QVX_RENDEROBJECT(b.scene, n, 0);
    EXPECT_EQ(get_int(GL_MATRIX_MODE), GL_PROJECTION) << n;
  }
  EXPECT_EQ(_QVX_RENDERED_OBJ, 0);
}

TEST_F(Drawing, FogTintsTheObjectWithTheFogColour) {
  BuiltScene b;
  b.set_test_camera();
  const int32_t wall = b.add_wall(b.add_material(BuiltScene::material(1, 1, 1)), -1, -1, 1, 1, 0);
  _QVX_OBJECT& o = b.obj(wall);
  o.USEFOG = 1;
  o.FOGMODE = 0;
  o.FOGPARAM = {0, 0, 1};  // linear, fully fogged beyond 1
  o.FOGCOLOR = {0, 1, 0, 1};
  b.finish();

  _QVX_RENDERSCENEANIM(b.scene, 0);
  EXPECT_PIXEL(at(0, 0), 0, 1, 0);
  EXPECT_FALSE(glIsEnabled(GL_FOG));
}
