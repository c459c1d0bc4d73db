// The demo's content as the run tree holds it, read through the system's own loaders the way the
// start-up reads it: every scene, texture and overlay loads without a single complaint in the log, and
// the scenes hold what the sequence drives (object indexes, emitters, camera paths).
#include <gtest/gtest.h>
#include <math.h>
#include <string.h>

#include <sstream>
#include <string>
#include <vector>

#include "Modules/TL/TL.h"
#include "Quarvex/framebuffer.h"
#include "Quarvex/particles.h"
#include "Quarvex/records.h"
#include "Quarvex/scene_load.h"
#include "Quarvex/scene_textures.h"
#include "Quarvex/txman.h"
#include "ife/ife_load.h"
#include "support/gl_context.h"
#include "support/vyr_test.h"

namespace {

// Everything the start-up loads, loaded once for all tests of this file.
struct Content {
  _QVX_SCENE gyar01{}, gyar01cam{}, gyar02{}, robot{}, gyar03{};
  _QVX_SCENE cams[8]{};
  ife_interface overlays[6]{};
  std::vector<ife_status> overlay_status;
  std::string log;
};

const char* kOverlays[6] = {"2ddata/intro.ife", "2ddata/outro.ife", "2ddata/credits.ife",
                            "2ddata/flash.ife", "2ddata/blur.ife",  "2ddata/hatter.ife"};

Content& content() {
  static Content* c = nullptr;
  if (c) return *c;
  c = new Content();
  test_gl_context(800, 600);
  if (!TXLIB) SYSTLINIT();
  TXMAN_INIT();
  StderrCapture capture;
  _QVX_LOADSCENE(c->gyar01, "3ddata\\gyar01.qvx");
  _QVX_LOADSCENE(c->gyar01cam, "3ddata\\gyar01_cam.qvx");
  _QVX_LOADTEXTURES(c->gyar01, "textures");
  _QVX_LOADSCENE(c->gyar02, "3ddata\\gyar02.qvx");
  _QVX_LOADTEXTURES(c->gyar02, "textures");
  _QVX_GENPARTICLES(c->gyar02, 5000);
  _QVX_LOADSCENE(c->robot, "3ddata\\robot.qvx");
  _QVX_LOADTEXTURES(c->robot, "textures");
  _QVX_GENPARTICLES(c->robot, 5000);
  _QVX_LOADSCENE(c->gyar03, "3ddata\\gyar03.qvx");
  _QVX_LOADTEXTURES(c->gyar03, "textures");
  for (int i = 0; i < 8; i++) _QVX_LOADSCENE(c->cams[i], "3ddata\\cam" + std::to_string(i + 1) + ".qvx");
  _QVX_INITFRAMEBUFFER();
  for (int i = 0; i < 6; i++) c->overlay_status.push_back(ife_load(c->overlays[i], kOverlays[i], "Textures"));
  c->log = capture.stop();
  return *c;
}

TEST(ContentLoad, EveryFileLoadsWithoutAComplaint) {
  Content& c = content();
  // the only lines are the overlay loader's own notes
  std::istringstream lines(c.log);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.empty()) continue;
    EXPECT_EQ(line.rfind("[ife] load: ", 0), 0u) << "log line while loading the content: " << line;
  }
  for (const ife_status& s : c.overlay_status) EXPECT_TRUE(s.ok()) << s.message();
}

// Every texture a scene names was found and uploaded.
void expect_textures(const _QVX_SCENE& s) {
  SCOPED_TRACE(ss_str(s.NAME));
  ASSERT_GT(s.MATERIALS, 0);
  for (int i = 0; i < s.MATERIALS; i++) {
    const _QVX_MATERIAL& m = s.MATERIAL[i];
    // (the frame-buffer material takes the capture texture, which the start-up makes after the scenes)
    if (m.TEXTURED && ss_str(m.TEXTNAME) != "$framebuffer$.jpg") {
      EXPECT_NE(m.TEXTURE, 0) << ss_str(m.TEXTNAME);
      EXPECT_GE(TXMAN_DATATYPE(m.TEXTURE), 24) << ss_str(m.TEXTNAME);
    }
    if (m.ENVMAP) {
      EXPECT_GE(TXMAN_DATATYPE(m.ENVTEXTURE), 24) << ss_str(m.ENVTEXTNAME);
    }
  }
  for (int i = 0; i < s.OBJECTS; i++) {
    const _QVX_OBJECT& o = s.OBJ[i];
    EXPECT_GT(o.FACES, 0) << ss_str(o.NAME);
    EXPECT_LE(o.PASSNO, s.MAXPASS);
    if (o.PARTICLE.ENABLED) {
      EXPECT_GE(TXMAN_DATATYPE(o.PARTICLE.TEXTURE), 24) << ss_str(o.NAME);
    }
  }
}

TEST(ContentLoad, ScenesFindTheirTextures) {
  Content& c = content();
  for (const _QVX_SCENE* s : {&c.gyar01, &c.gyar02, &c.robot, &c.gyar03}) expect_textures(*s);
}

TEST(ContentLoad, OverlayLayersHaveTextures) {
  Content& c = content();
  for (int i = 0; i < 6; i++) {
    SCOPED_TRACE(kOverlays[i]);
    const ife_interface& f = c.overlays[i];
    ASSERT_GT(f.LAYERCOUNT, 0);
    for (int l = 0; l < f.LAYERCOUNT; l++) {
      EXPECT_NE(f.LAYERS[l].TEXTURE, 0) << ss_str(f.LAYERS[l].IMAGEFILE);
      EXPECT_GE(f.LAYERS[l].KEYCOUNT, 1);
    }
  }
  // the beat overlays: the flash is the plain white layer, the blur copies of the last frame
  EXPECT_EQ(ss_str(c.overlays[3].LAYERS[0].IMAGEFILE), "feher.tga");
  for (int l = 0; l < c.overlays[4].LAYERCOUNT; l++) EXPECT_EQ(ss_str(c.overlays[4].LAYERS[l].IMAGEFILE), "RT");
}

// A camera path covers the frames a segment samples: keys from frame 0 (or before) to 999 (or after).
TEST(ContentLoad, CameraPathsCoverTheFramesTheSegmentsSample) {
  Content& c = content();
  std::vector<const _QVX_SCENE*> cams = {&c.gyar01cam, &c.robot, &c.gyar03};
  for (const _QVX_SCENE& s : c.cams) cams.push_back(&s);
  for (const _QVX_SCENE* s : cams) {
    SCOPED_TRACE(ss_str(s->NAME));
    ASSERT_GE(s->CAMPOSKEYS, 2);
    ASSERT_GE(s->CAMTARGETKEYS, 2);
    EXPECT_LE(s->CAMPOSITION[0].KEY, 0);
    EXPECT_GE(s->CAMPOSITION[s->CAMPOSKEYS - 1].KEY, 999);
    EXPECT_LE(s->CAMTARGET[0].KEY, 0);
    EXPECT_GE(s->CAMTARGET[s->CAMTARGETKEYS - 1].KEY, 999);
    EXPECT_GT(s->CAMFOV, 0.3f);
    EXPECT_LT(s->CAMNEAR, s->CAMFAR);
  }
}

// Rotates P about the y axis through PIVOT by DEG degrees, as the object drawer turns an object.
_QVX_VECTOR turn_y(_QVX_VECTOR p, _QVX_VECTOR pivot, double deg) {
  double a = deg * M_PI / 180, x = p.X - pivot.X, z = p.Z - pivot.Z;
  return _QVX_VECTOR{static_cast<float>(pivot.X + x * cos(a) + z * sin(a)), p.Y,
                     static_cast<float>(pivot.Z - x * sin(a) + z * cos(a))};
}

// The hammers of gyar02 swing about their pivots between their rest angle (+40 or -40) and 0, where
// their heads come down on the spot of the emitter the sequence pairs them with.
TEST(ContentLoad, HammersStrikeWhereTheirEmittersSpark) {
  Content& c = content();
  const _QVX_SCENE& s = c.gyar02;
  ASSERT_GE(s.OBJECTS, 71);
  struct Swing {
    int object, emitter;
    double rest;
  } swings[] = {{2, 67, 40}, {11, 68, -40}, {6, 66, 40}, {9, 69, -40}, {7, 65, 40}, {8, 70, -40}};
  for (const Swing& w : swings) {
    SCOPED_TRACE("hammer " + std::to_string(w.object));
    const _QVX_OBJECT& o = s.OBJ[w.object];
    ASSERT_GT(o.VERTICES, 0);
    EXPECT_TRUE(o.VISIBLE);
    EXPECT_EQ(o.POSKEYS, 0) << "a hammer swings about a fixed pivot";
    // the head: the vertices farthest from the pivot
    double far = 0;
    for (int i = 0; i < o.VERTICES; i++) {
      double dx = o.VERTEX[i].X - o.POS.X, dz = o.VERTEX[i].Z - o.POS.Z;
      far = std::max(far, sqrt(dx * dx + dz * dz));
    }
    ASSERT_GT(far, 2.0);
    double lowest_struck = 1e9, lowest_rest = 1e9, hx = 0, hy = 0;
    int n = 0;
    for (int i = 0; i < o.VERTICES; i++) {
      double dx = o.VERTEX[i].X - o.POS.X, dz = o.VERTEX[i].Z - o.POS.Z;
      if (sqrt(dx * dx + dz * dz) < 0.7 * far) continue;
      lowest_struck = std::min(lowest_struck, static_cast<double>(o.VERTEX[i].Z));
      lowest_rest = std::min(lowest_rest, static_cast<double>(turn_y(o.VERTEX[i], o.POS, w.rest).Z));
      hx += o.VERTEX[i].X;
      hy += o.VERTEX[i].Y;
      n++;
    }
    hx /= n;
    hy /= n;
    EXPECT_GT(lowest_rest - lowest_struck, 2.0) << "the rest angle lifts the head";
    const _QVX_OBJECT& e = s.OBJ[w.emitter];
    EXPECT_LT(hypot(e.POS.X - hx, e.POS.Y - hy), 1.5) << "the sparks fly under the head";
    EXPECT_NEAR(e.POS.Z, lowest_struck, 0.3);
  }
}

TEST(ContentLoad, SparkEmittersAreReadyForTheSequence) {
  Content& c = content();
  const _QVX_SCENE& s = c.gyar02;
  ASSERT_GE(s.OBJECTS, 71);
  for (int i = 65; i <= 70; i++) {
    SCOPED_TRACE("emitter " + std::to_string(i));
    const _QVX_PARTICLEDATA& p = s.OBJ[i].PARTICLE;
    EXPECT_TRUE(p.ENABLED);
    EXPECT_NE(p.TEXTURE, 0);
    EXPECT_EQ(p.NEWPARTICLE, 0) << "the sequence switches the emission on";
    ASSERT_GT(p.DELTAPOWER, 0.0f);
    double life = p.POWER / p.DELTAPOWER;  // calls a spark lives
    EXPECT_GE(life, 10);
    EXPECT_LE(life, 60);
    EXPECT_GT(p.SIZE, 0.0f);
    EXPECT_GT(p.COLOR.R + p.COLOR.G + p.COLOR.B, 1.0f);
  }
  // the three alternatives shown one at a time are real, drawable objects
  for (int i : {62, 63, 64}) EXPECT_GT(s.OBJ[i].FACES, 0);
  // no other object of the scene emits: the pool is the hammers' alone
  for (int i = 0; i < 65; i++) EXPECT_FALSE(s.OBJ[i].PARTICLE.ENABLED) << "object " << i;
}

// The machine cycle of gyar01 spans frames 0 to 999, which the segment replays within every beat.
TEST(ContentLoad, Gyar01MovesOverOneCycle) {
  Content& c = content();
  int animated = 0;
  for (int i = 0; i < c.gyar01.OBJECTS; i++) {
    const _QVX_OBJECT& o = c.gyar01.OBJ[i];
    if (o.POSKEYS < 2) continue;
    animated++;
    EXPECT_LE(o.POSITION[0].KEY, 0) << ss_str(o.NAME);
    EXPECT_GE(o.POSITION[o.POSKEYS - 1].KEY, 999) << ss_str(o.NAME);
  }
  EXPECT_GE(animated, 4);
}

}  // namespace
