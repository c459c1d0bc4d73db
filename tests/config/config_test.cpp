// The scene configuration file: the writer against a fixture, the reader restoring every key, the value
// syntax of each kind, record addressing by name and the failures that are reported in the log.
#include <gtest/gtest.h>
#include <unistd.h>
#include <string.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "Quarvex/records.h"
#include "Quarvex/scene_config.h"
#include "support/vyr_test.h"

namespace {

// Per process, so test cases running side by side never share a file.
std::string temp_path(const std::string& name) {
  return "/tmp/vyr_config_" + std::to_string(getpid()) + "_" + name;
}

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void write_file(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

// Zeroing the whole record first gives the fields not set here a known value and the padding known
// bytes, which difference() needs because it compares with memcmp.
_QVX_MATERIAL material(const char* name, const char* tex, float transparency, uint8_t type) {
  _QVX_MATERIAL m;
  memset(&m, 0, sizeof m);
  m.NAME = ss_make(name);
  m.TEXTNAME = ss_make(tex);
  m.TRANSPARENCY = transparency;
  m.TEXTURETYPE = type;
  m.UTILE = m.VTILE = 1.0f;
  m.TEXTURED = 1;
  m.CONSTANTALPHA = 1.0f;
  return m;
}

// Cleared as a whole for the same byte comparison. MAT is an index into the scene's materials, not
// a pointer, so it stays valid when the scene is copied.
_QVX_OBJECT object(const char* name, int32_t mat) {
  _QVX_OBJECT o;
  memset(&o, 0, sizeof o);
  o.NAME = ss_make(name);
  o.MATERIAL = mat;
  o.RENDERMODE = 1;
  o.VISIBLE = 1;
  o.BACKFACECULL = 1;
  o.PASSNO = 7;  // the writer proposes a pass from the material instead
  _QVX_PARTICLEDATA& p = o.PARTICLE;
  p.DELTAVECTOR = {0, 0, 0.5f};
  p.DELTAVECTORSPREAD = {0.1f, 0.1f, 0};
  p.COLOR = {1, 0.5f, 0};
  p.COLORATTRIB = 5;
  p.POWER = 100;
  p.DELTAPOWER = -2.5f;
  p.NEWPARTICLE = 20;
  p.TEXTURENAME = ss_make("spark.tga");
  p.SIZE = 0.75f;
  return o;
}

// The small scene of the fixture file: four materials (a plain 24-bit texture, a transparent one, a
// 32-bit one and one of another depth), an object on each, eight named lights.
struct ConfigScene {
  _QVX_SCENE s;
  // These vectors own the records; the scene record above holds just pointers into them and the
  // counts, both set by attach().
  std::vector<_QVX_MATERIAL> mats;
  std::vector<_QVX_OBJECT> objs;

  ConfigScene() {
    memset(&s, 0, sizeof s);
    s.CAMFOV = 0.7854f;
    s.CAMNEAR = 1;
    s.CAMFAR = 500;
    // Agrees with the PASSNO 7 that object() gives every object, so the scene starts out
    // consistent.
    s.MAXPASS = 7;
    _QVX_MATERIAL stone = material("stone", "stone.jpg", 0, 24);
    stone.UTILE = 2;
    stone.AMBIENT = {0.2f, 0.2f, 0.2f};
    stone.DIFFUSE = {0.8f, 0.7f, 0.6f};
    stone.SHINE = 10;
    stone.MAGTYPE = 3;
    stone.RECEIVELIGHT = 1;
    // The same 24-bit depth as stone, but a transparency above 0 makes the writer propose blend
    // and pass 1 instead of 0.
    _QVX_MATERIAL smoke = material("smoke", "smoke.bmp", 0.3f, 24);
    smoke.AMBIENT = {0.5f, 0.5f, 0.5f};
    smoke.DIFFUSE = {1, 1, 1};
    smoke.MAGTYPE = 1;
    smoke.DEPTHTEST = 1;
    smoke.TEXTUREWRAP = 1;
    smoke.CONSTANTALPHA = 0.5f;
    // The 32-bit depth decides here: the proposal is 2 although the transparency is above 0 as
    // well.
    _QVX_MATERIAL glass = material("glass", "glass.tga", 0.5f, 32);
    glass.VTILE = 4;
    glass.AMBIENT = {-0.5f, 1, 0.25f};
    glass.DIFFUSE = {0.1f, 0.2f, 0.3f};
    glass.SPECULAR = {1, 1, 1};
    glass.SHINE = 64;
    glass.ENVMAP = 1;
    glass.ENVTEXTNAME = ss_make("env.jpg");
    glass.MAGTYPE = 2;
    glass.RECEIVELIGHT = 1;
    glass.DEPTHTEST = 1;
    glass.ALPHATEST = 0.25f;
    glass.TEXTUREWRAP = 1;
    glass.CONSTANTALPHA = 0.5f;
    glass.FLARESIZE = -1;
    // For a depth of 8 the writer proposes neither blend nor pass, so reading the file back leaves
    // both fields as they were.
    _QVX_MATERIAL flare = material("flare", "flare.jpg", 0, 8);
    flare.AMBIENT = {1, 0.9f, 0.6f};
    flare.DEPTHTEST = 3;
    flare.FLARESIZE = 2;
    mats = {stone, smoke, glass, flare};
    objs = {object("floor", 0), object("puff", 1), object("window", 2), object("lamp", 3)};
    // Gives the names Omni01 to Omni08. Apart from the first light, which is filled in below, they
    // stay disabled with all values 0.
    for (int i = 0; i < 8; i++) s.LIGHT[i].NAME = ss_make("Omni0" + std::to_string(i + 1));
    _QVX_LIGHT& l = s.LIGHT[0];
    l.ENABLED = 1;
    l.POS = {10, -20, 30.5f};
    l.AMBIENT = {0.1f, 0.1f, 0.1f};
    l.DIFFUSE = {1, 1, 1};
    l.SPECULAR = {0.5f, 0.5f, 0.5f};
    attach();
  }
  // A plain member copy would leave the record pointing into the other scene's vectors, and a
  // reader working on the copy would change the original. Attaching again points it at its own
  // records.
  ConfigScene(const ConfigScene& o) : s(o.s), mats(o.mats), objs(o.objs) { attach(); }

  // Has to be called again after anything that resizes a vector, since the storage may move and
  // the counts go stale. Empty vectors give a null pointer with count 0.
  void attach() {
    s.MATERIALS = static_cast<int32_t>(mats.size());
    s.OBJECTS = static_cast<int32_t>(objs.size());
    s.MATERIAL = mats.empty() ? nullptr : mats.data();
    s.OBJ = objs.empty() ? nullptr : objs.data();
  }
};

// The first difference between two scenes, record by record and byte by byte; empty when equal.
std::string difference(const ConfigScene& a, const ConfigScene& b) {
  if (a.mats.size() != b.mats.size() || a.objs.size() != b.objs.size()) return "record counts";
  // Bytes are compared, not values, so even 0 and -0 in a real count as different.
  for (size_t i = 0; i < a.mats.size(); i++)
    if (memcmp(&a.mats[i], &b.mats[i], sizeof(_QVX_MATERIAL)) != 0) return "material " + std::to_string(i);
  for (size_t i = 0; i < a.objs.size(); i++)
    if (memcmp(&a.objs[i], &b.objs[i], sizeof(_QVX_OBJECT)) != 0) return "object " + std::to_string(i);
  _QVX_SCENE x = a.s, y = b.s;
  // The pointers differ between any two scenes because each has its own vectors, so they are
  // cleared in the local copies before the records are compared. What they point to was compared
  // above.
  x.MATERIAL = y.MATERIAL = nullptr;
  x.OBJ = y.OBJ = nullptr;
  for (int i = 0; i < 8; i++)
    if (memcmp(&x.LIGHT[i], &y.LIGHT[i], sizeof(_QVX_LIGHT)) != 0) return "light " + std::to_string(i);
  // The whole-record comparison below would catch this as well, but without showing the two
  // values.
  if (x.MAXPASS != y.MAXPASS) return "MAXPASS " + std::to_string(x.MAXPASS) + " / " + std::to_string(y.MAXPASS);
  if (memcmp(&x, &y, sizeof x) != 0) return "scene record";
  return std::string();
}

// Applies TEXT as a configuration file to SCENE; returns the log.
std::string load_text(ConfigScene& scene, const std::string& text, const std::string& name = "case.cfg") {
  const std::string path = temp_path(name);
  write_file(path, text);
  StderrCapture log;
  _QVX_LOADCONFIG(scene.s, path);
  return log.stop();
}

class Config : public ::testing::Test {
 protected:
  void SetUp() override { fixture_start_base(); }
};

TEST_F(Config, WrittenFileEqualsTheFixture) {
  ConfigScene scene;
  const std::string path = temp_path("written.cfg");
  remove(path.c_str());
  _QVX_SAVECONFIG(scene.s, path);
  const std::string fixture = read_file(std::string(VYR_SOURCE_DIR) + "/tests/config/fixtures/small_scene.cfg");
  // A fixture that can't be opened reads as an empty string, and an empty written file would then
  // count as equal.
  ASSERT_FALSE(fixture.empty());
  const std::string written = read_file(path);
  EXPECT_EQ(written, fixture);
  // Replacing an existing file leaves nothing of the old one.
  write_file(path, std::string(20000, 'x'));
  _QVX_SAVECONFIG(scene.s, path);
  EXPECT_EQ(read_file(path), fixture);
}

// Sets every field a key names to something else (names stay).
void scramble(ConfigScene& c) {
  c.s.CAMFOV = c.s.CAMNEAR = c.s.CAMFAR = 9;
  for (_QVX_MATERIAL& m : c.mats) {
    ss_set(m.TEXTNAME, "");
    ss_set(m.ENVTEXTNAME, "");
    m.TRANSPARENCY = m.UTILE = m.VTILE = m.ALPHATEST = m.CONSTANTALPHA = m.FLARESIZE = 9;
    // The flags get 7, neither 0 nor 1, so a key missing from the file shows up whichever value
    // the original had.
    m.TEXTURED = m.ENVMAP = m.RECEIVELIGHT = 7;
    m.AMBIENT = m.DIFFUSE = m.SPECULAR = {9, 9, 9};
    m.SHINE = m.MAGTYPE = 9;
    m.DEPTHTEST = m.TEXTUREWRAP = m.BLEND = 9;
  }
  for (_QVX_OBJECT& o : c.objs) {
    // The index has to stay within the four materials, so 9 is no choice here. For the first
    // object 0 is already the original value; the other three do change.
    o.MATERIAL = 0;
    o.RENDERMODE = 9;
    o.VISIBLE = o.BACKFACECULL = 7;
    o.PASSNO = 9;
    _QVX_PARTICLEDATA& p = o.PARTICLE;
    p.ENABLED = 7;
    p.DELTAVECTOR = p.DELTAVECTORSPREAD = {9, 9, 9};
    p.COLOR = p.COLORSPREAD = {9, 9, 9};
    p.COLORATTRIB = 9;
    p.POWER = p.DELTAPOWER = p.SIZE = 9;
    p.NEWPARTICLE = 9;
    ss_set(p.TEXTURENAME, "");
  }
  for (_QVX_LIGHT& l : c.s.LIGHT) {
    l.ENABLED = 7;
    l.POS = {9, 9, 9};
    l.AMBIENT = l.DIFFUSE = l.SPECULAR = {9, 9, 9};
  }
}

TEST_F(Config, ReadingTheWrittenFileRestoresEveryKey) {
  ConfigScene original;
  const std::string path = temp_path("roundtrip.cfg");
  _QVX_SAVECONFIG(original.s, path);
  // The copy keeps the record names, which the lines of the file use to find their records;
  // scramble() leaves them alone for that reason.
  ConfigScene back(original);
  scramble(back);
  _QVX_LOADCONFIG(back.s, path);

  // Blend and pass come from the proposed lines: 0, 1, 2 by texture, none for the 8-bit one.
  ConfigScene expected(original);
  // In the order stone, smoke, glass, flare: 24-bit without transparency gives 0, 24-bit with 0.3
  // gives 1, 32-bit gives 2, and the 9 of flare is what scramble() left there.
  const uint8_t blends[] = {0, 1, 2, 9};
  const int32_t passes[] = {0, 1, 2, 9};
  for (int i = 0; i < 4; i++) {
    expected.mats[i].BLEND = blends[i];
    expected.objs[i].PASSNO = passes[i];
  }
  // The highest pass after reading is the 9 still standing in the lamp object, not the 7 the scene
  // was saved with.
  expected.s.MAXPASS = 9;
  EXPECT_EQ(difference(expected, back), "");
}

TEST_F(Config, PlainTexturesProposeBlendAndPassZero) {
  ConfigScene scene;
  for (_QVX_MATERIAL& m : scene.mats) {
    m.TEXTURETYPE = 24;
    m.TRANSPARENCY = 0;
  }
  const std::string path = temp_path("plain.cfg");
  _QVX_SAVECONFIG(scene.s, path);
  // Set after saving, so the zeros checked below can come from nowhere but the file.
  for (_QVX_MATERIAL& m : scene.mats) m.BLEND = 3;
  for (_QVX_OBJECT& o : scene.objs) o.PASSNO = 5;
  _QVX_LOADCONFIG(scene.s, path);
  for (const _QVX_MATERIAL& m : scene.mats) EXPECT_EQ(m.BLEND, 0);
  for (const _QVX_OBJECT& o : scene.objs) EXPECT_EQ(o.PASSNO, 0);
  // It was 7 before reading, which shows that the maximum is computed anew and can go down.
  EXPECT_EQ(scene.s.MAXPASS, 0);
}

// One file applied to the fixture scene, and what it must change (nothing else may change).
struct LineCase {
  const char* name;
  std::string text;
  // Makes the same change by hand on a fresh scene, which is then compared with the one the reader
  // changed. An empty function means the text must have no effect.
  std::function<void(ConfigScene&)> expect;
};

const LineCase kLineCases[] = {
    {"field of view only", "camerafov=45", [](ConfigScene& c) { c.s.CAMFOV = 45; }},
    {"lens lines", "cameranear=0.5\r\ncamerafar=1e3\r\n",
     [](ConfigScene& c) {
       c.s.CAMNEAR = 0.5f;
       // The exponent form is accepted: 1e3 is 1000.
       c.s.CAMFAR = 1000;
     }},
    {"ambient parts of different lengths", "material(stone).ambient=-0.5000,1.0000,0.2500",
     [](ConfigScene& c) { c.mats[0].AMBIENT = {-0.5f, 1, 0.25f}; }},
    {"TRUE is false", "object(floor).visible=TRUE", [](ConfigScene& c) { c.objs[0].VISIBLE = 0; }},
    {"only 1 is true", "light(Omni03).enabled=1\nlight(Omni01).enabled= 1",
     [](ConfigScene& c) {
       c.s.LIGHT[2].ENABLED = 1;
       // The blank before the 1 makes the value something other than "1", so this light, enabled
       // in the fixture scene, is switched off.
       c.s.LIGHT[0].ENABLED = 0;
     }},
    {"texture name with =", "material(glass).texturename=a=b.jpg",
     [](ConfigScene& c) { ss_set(c.mats[2].TEXTNAME, "a=b.jpg"); }},
    {"later line wins", "material(smoke).shine=3\r\nmaterial(smoke).shine=4\r\n",
     [](ConfigScene& c) { c.mats[1].SHINE = 4; }},
    {"comments, empty and unknown lines", "# camerafov=1\r\n\r\ncamera=3\r\nmaterial(stone).gloss=2\r\nfov=1\r\n",
     [](ConfigScene&) {}},
    {"unknown name addresses record 0", "object(nothing).size=3", [](ConfigScene& c) { c.objs[0].PARTICLE.SIZE = 3; }},
    {"empty name addresses record 0", "light().pos=1,2,3", [](ConfigScene& c) { c.s.LIGHT[0].POS = {1, 2, 3}; }},
    {"reals: blanks, sign, exponent", "material(stone).utile= \t-1.5e2\nmaterial(stone).vtile=+.5",
     [](ConfigScene& c) {
       // Blanks and tabs before a real are skipped, and -1.5e2 is -150. The next value shows that
       // a plus sign and a missing leading digit are fine.
       c.mats[0].UTILE = -150;
       c.mats[0].VTILE = 0.5f;
     }},
    {"reals: anything else is 0",
     "material(stone).transparency=1.5 \nmaterial(smoke).transparency=abc\nmaterial(glass).transparency=1e\n"
     "material(flare).constantalpha=0x10",
     [](ConfigScene& c) {
       // A blank after the number, letters, and an exponent without digits each turn the whole
       // value into 0; the readable part in front is not kept.
       c.mats[0].TRANSPARENCY = c.mats[1].TRANSPARENCY = c.mats[2].TRANSPARENCY = 0;
       c.mats[3].CONSTANTALPHA = 0;
     }},
    {"vectors: missing parts are 0", "object(puff).color=1,2\nobject(lamp).colorspread=1,2,3,4\nlight(Omni02).diffuse=",
     [](ConfigScene& c) {
       c.objs[1].PARTICLE.COLOR = {1, 2, 0};
       // With four parts the third becomes 0, not 3: everything after the second comma, "3,4", is
       // taken as one part, and that is no real number.
       c.objs[3].PARTICLE.COLORSPREAD = {1, 2, 0};
       c.s.LIGHT[1].DIFFUSE = {0, 0, 0};
     }},
    {"uint8: modulo 256, anything else 0",
     "material(stone).depthtest=300\nmaterial(smoke).texturewrap=-1\nmaterial(glass).blend=99999999999999999999",
     [](ConfigScene& c) {
       // 300 - 256 = 44.
       c.mats[0].DEPTHTEST = 44;
       // A minus sign is not accepted for this kind, so -1 gives 0 and not 255. The object
       // integers further down do take it.
       c.mats[1].TEXTUREWRAP = 0;
       // 10^20 is a multiple of 256, so one less leaves 255. The digits must be reduced as they
       // are read or by unsigned wrapping; a limit at the largest integer would fail for this
       // number in general.
       c.mats[2].BLEND = 255;  // 10^20 - 1 modulo 256
     }},
    {"material integers: anything else is 0", "material(stone).shine=12x\nmaterial(glass).magtype=2147483648",
     [](ConfigScene& c) {
       c.mats[0].SHINE = 0;
       // 2147483648 is one more than a signed 32-bit integer holds. It counts as unreadable and
       // gives 0; it does not wrap to a negative number.
       c.mats[2].MAGTYPE = 0;
     }},
    {"object integers kept modulo 256", "object(floor).rendermode=257\nobject(puff).colorattrib=-1",
     [](ConfigScene& c) {
       // 257 - 256 = 1, and below -1 + 256 = 255: the value is read as a signed integer first and
       // then cut to one byte.
       c.objs[0].RENDERMODE = 1;
       c.objs[1].PARTICLE.COLORATTRIB = 255;
     }},
    {"object integers", "object(lamp).passno=3\nobject(lamp).newparticle=-20\nobject(window).material=1",
     [](ConfigScene& c) {
       // MAXPASS stays 7 in this case, because the other three objects keep their pass.
       c.objs[3].PASSNO = 3;
       c.objs[3].PARTICLE.NEWPARTICLE = -20;
       c.objs[2].MATERIAL = 1;
     }},
    {"text keeps blanks, CR LF ends a line", "object(lamp).particletexture= my spark.tga \r\n",
     [](ConfigScene& c) { ss_set(c.objs[3].PARTICLE.TEXTURENAME, " my spark.tga "); }},
};

TEST_F(Config, EachLineChangesOnlyTheFieldItNames) {
  for (const LineCase& lc : kLineCases) {
    SCOPED_TRACE(lc.name);
    ConfigScene expected, actual;
    lc.expect(expected);
    // MAXPASS follows the objects after every read.
    expected.s.MAXPASS = 0;
    // Computed from the expected objects, so a case that changes a pass needs no MAXPASS of its
    // own.
    for (const _QVX_OBJECT& o : expected.objs) expected.s.MAXPASS = std::max(expected.s.MAXPASS, o.PASSNO);
    load_text(actual, lc.text);
    EXPECT_EQ(difference(expected, actual), "");
  }
}

TEST_F(Config, NamesWithDotsOrSharedByRecords) {
  ConfigScene scene;
  ss_set(scene.mats[1].NAME, "a.b");
  ss_set(scene.objs[2].NAME, "floor");  // a second "floor": the last one is addressed
  ConfigScene expected(scene);
  // The size goes to the second "floor", not to object 0. The material line is expected to change
  // nothing: a name with a dot in it is not found, and the line doesn't fall back to record 0
  // either, so no SHINE differs.
  expected.objs[2].PARTICLE.SIZE = 5;
  expected.s.MAXPASS = 7;
  load_text(scene, "material(a.b).shine=99\nobject(floor).size=5\n");
  EXPECT_EQ(difference(expected, scene), "");
}

TEST_F(Config, LongLinesKeep255Characters) {
  ConfigScene scene;
  const std::string head = "material(stone).texturename=";
  const std::string name(300, 'n');
  load_text(scene, head + name + "\r\nmaterial(stone).shine=5\r\n");
  // The limit covers the whole line with its key: the head takes 28 characters, which leaves 227
  // of the 300 for the name.
  EXPECT_EQ(ss_str(scene.mats[0].TEXTNAME), name.substr(0, 255 - head.size()));
  // The cut-off rest is dropped up to the line end and not read as a line of its own, so the
  // following line still works.
  EXPECT_EQ(scene.mats[0].SHINE, 5);
}

TEST_F(Config, BadObjectIntegerIsReportedAndItsLineSkipped) {
  ConfigScene scene;
  ConfigScene expected(scene);
  expected.objs[1].PASSNO = 2;
  expected.s.MAXPASS = 7;
  const std::string log = load_text(scene,
                                    "object(puff).passno=2\n"
                                    "object(puff).passno=x\n"
                                    "object(floor).rendermode=1.5\n"
                                    "object(floor).material=4\n"
                                    "object(floor).material=-1\n",
                                    "bad.cfg");
  EXPECT_EQ(difference(expected, scene), "");
  const std::string file = "Config file (" + temp_path("bad.cfg") + ")";
  EXPECT_NE(log.find(file + " line 2: object(puff).passno is not a decimal integer, line skipped"), std::string::npos) << log;
  EXPECT_NE(log.find(file + " line 3: object(floor).rendermode is not a decimal integer"), std::string::npos) << log;
  EXPECT_NE(log.find(file + " line 4: object(floor).material names no material of the scene"), std::string::npos) << log;
  EXPECT_NE(log.find(file + " line 5: object(floor).material names no material"), std::string::npos) << log;
}

TEST_F(Config, LinesForEmptyRecordArraysAreReportedAndIgnored) {
  ConfigScene scene;
  scene.mats.clear();
  scene.objs.clear();
  // Without this the record would still have the old counts and pointers, and the reader would see
  // four materials and four objects.
  scene.attach();
  const std::string log = load_text(scene, "material(x).shine=3\nobject(y).visible=0\nlight(Omni01).enabled=0\n");
  EXPECT_NE(log.find("line 1: the scene has no materials, line ignored"), std::string::npos) << log;
  EXPECT_NE(log.find("line 2: the scene has no objects, line ignored"), std::string::npos) << log;
  // The lights are a fixed array inside the scene record, so their line works without materials or
  // objects. This light was enabled before.
  EXPECT_EQ(scene.s.LIGHT[0].ENABLED, 0);
  EXPECT_EQ(scene.s.MAXPASS, 0);
}

TEST_F(Config, MissingFileChangesNothing) {
  ConfigScene scene;
  ConfigScene expected(scene);
  const std::string path = temp_path("does_not_exist.cfg");
  // A file left by an earlier process with the same id would otherwise be read.
  remove(path.c_str());
  StderrCapture log;
  _QVX_LOADCONFIG(scene.s, path);
  EXPECT_NE(log.stop().find("Config file (" + path + ") not found."), std::string::npos);
  EXPECT_EQ(difference(expected, scene), "");  // MAXPASS too
}

TEST_F(Config, WriterFailuresAreReported) {
  ConfigScene scene;
  {
    StderrCapture log;
    // The folder is missing and the writer doesn't create it, so opening the file fails.
    _QVX_SAVECONFIG(scene.s, "/tmp/vyr_no_such_folder/x/scene.cfg");
    EXPECT_NE(log.stop().find("Config file (/tmp/vyr_no_such_folder/x/scene.cfg) can't be created."), std::string::npos);
  }
  {
    StderrCapture log;
    // On Linux this device can be opened, but writes to it fail as on a full disk. That reaches
    // the second message, which a path that can't be opened does not.
    _QVX_SAVECONFIG(scene.s, "/dev/full");
    EXPECT_NE(log.stop().find("Config file (/dev/full) can't be written."), std::string::npos);
  }
}

}  // namespace
