// qvx info, check, dump and config, run as the real program of the run tree on small scene files.
#include <gtest/gtest.h>
#include <stdio.h>
#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <stb/stb_image.h>

#include "Quarvex/scene_chunks.h"
#include "scene/qvx_fixture.h"
#include "support/vyr_test.h"

namespace {

// Starts qvx as a child process and holds its exit code and output against fixed text, then reads
// back the files it wrote. Input comes from SampleFile, the run tree's 3ddata scenes, the reader's
// fuzz corpus or bytes made on the spot. The config tests chain runs: --write makes a file, the
// test may edit it, --apply builds a new scene, and info or view shows what came of it. In the
// cases here exit code 1 stands for findings in a file that could be read, and 2 for a bad command
// line or unusable input.
const std::string kQvx = std::string(VYR_RUN_DIR) + "/qvx";
const std::string kCorpus = std::string(VYR_SOURCE_DIR) + "/fuzz/corpus/qvx_reader/";

// The child works in the run tree, so relative names such as 3ddata/gyar01.qvx are looked up there
// and not where the test was started.
ChildResult qvx(const std::vector<std::string>& args) { return run_child(kQvx, args, VYR_RUN_DIR); }

// A file that can't be opened gives an empty string, so it shows up as a failed comparison and not
// as an error here. Binary mode keeps the \r\n line ends the tests compare.
std::string read_text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The sample scene of the reader's tests, written by the engine's writer into a folder of its own
// with a textures/ folder beside it holding tex.jpg (the environment map env.jpg is left missing).
struct SampleFile {
  std::string dir, path;
  // The members are set up in order: both folders must exist before tex.jpg and the scene are
  // written into them.
  SampleFile() {
    fixture_start_base();
    dir = temp_path("qvxdir");
    mkdir(dir.c_str(), 0755);
    mkdir((dir + "/textures").c_str(), 0755);
    // An empty file is enough: the check cases expect no complaint about tex.jpg, so only its
    // presence counts there.
    FILE* f = fopen((dir + "/textures/tex.jpg").c_str(), "wb");
    if (f) fclose(f);
    path = dir + "/sample.qvx";
    SampleScene sample;
    // Each material is left with one picture: mat0 has just its texture and mat1 just its
    // environment map. That is why the check cases expect at most one line for each material.
    sample.mats[0].ENVMAP = 0;
    sample.mats[1].ENVMAP = 1;
    sample.mats[1].TEXTURED = 0;
    for (_QVX_OBJECT& o : sample.objs) o.PARTICLE.ENABLED = 0;
    _QVX_SAVESCENE(sample.s, path);
  }
};

TEST(QvxInfo, ShowsWhatTheFileHolds) {
  SampleFile f;
  ChildResult r = qvx({"info", "--json", f.path});
  ASSERT_EQ(r.exit_code, 0) << r.output;
  // Each piece is searched for by itself, so the order of the fields and further fields are free,
  // but the spacing and order inside a piece must match.
  for (const char* part :
       {"\"version\": \"1.2\"", "\"name\": \"sample\"", "\"frames\": 50", "\"objects\": 2", "\"materials\": 2",
        "\"faces\": 4", "\"vertices\": 8", "\"strip_indices\": 8",
        "\"eye\": {\"keys\": 3, \"first\": 0, \"last\": 50}", "\"target\": {\"keys\": 2, \"first\": 25, \"last\": 50}",
        "\"position\": {\"keys\": 3, \"first\": 0, \"last\": 50}", "\"rotation\": {\"keys\": 2, \"first\": 0, \"last\": 10}",
        "\"light_tracks\": [{\"light\": 0, \"track\": {\"keys\": 2, \"first\": 0, \"last\": 25}}, {\"light\": 5",
        "\"textures\": [\"tex.jpg\", \"env.jpg\"]", "\"bounding_box\": {\"min\": [0, 0, 0], \"max\": [1, 1, 0]}",
        "\"positions\": 96", "\"uvs\": 32", "\"repairs\": 0"})
    EXPECT_NE(r.output.find(part), std::string::npos) << part << "\n" << r.output;

  r = qvx({"info", f.path});
  ASSERT_EQ(r.exit_code, 0) << r.output;
  EXPECT_NE(r.output.find("  version       1.2\n"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("    eye         3 keys, frames 0..50\n"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("  textures      tex.jpg, env.jpg\n"), std::string::npos) << r.output;
}

TEST(QvxCheck, CleanFileMissingTextureAndHostileFiles) {
  SampleFile f;
  // With --textures the named folder is searched itself, without a textures/ below it. So tex.jpg,
  // present in f.dir/textures, is reported missing from f.dir in the third case, besides env.jpg.
  struct Case {
    const char* what;
    std::vector<std::string> args;
    int code;
    // The complete output, one entry a line without its newline, in the order the program prints
    // them.
    std::vector<std::string> lines;
  } cases[] = {
      {"the content's scene", {"check", "3ddata/gyar01.qvx"}, 0, {"3ddata/gyar01.qvx: ok"}},
      {"a missing environment map",
       {"check", f.path},
       1,
       {f.path + ": material 1 (mat1) environment map " + f.dir + "/textures/env.jpg not found"}},
      {"the same with another texture folder",
       {"check", "--textures", f.dir, f.path},
       1,
       {f.path + ": material 0 (mat0) texture " + f.dir + "/tex.jpg not found",
        f.path + ": material 1 (mat1) environment map " + f.dir + "/env.jpg not found"}},
      {"junk", {"check", kCorpus + "junk.qvx"}, 1,
       {kCorpus + "junk.qvx: file ends inside a chunk tag, reading stopped",
        kCorpus + "junk.qvx: no version chunk: not a scene file"}},
      {"a truncated file", {"check", kCorpus + "truncated.qvx"}, 1,
       {kCorpus + "truncated.qvx: file ends inside chunk 12, reading stopped",
        kCorpus + "truncated.qvx: CAMPOSKEYS 2 mended to 0", kCorpus + "truncated.qvx: CAMTARGETKEYS 2 mended to 0"}},
      {"a packed chunk and damaged counts", {"check", kCorpus + "packed.qvx"}, 1,
       {kCorpus + "packed.qvx: Chunk size corruption !", kCorpus + "packed.qvx: chunk 3 index 0 skipped: packed payload",
        kCorpus + "packed.qvx: no materials for the objects: one plain material added",
        kCorpus + "packed.qvx: object 0 VERTICES 9 mended to 0", kCorpus + "packed.qvx: object 0 FACES without vertices: 1 mended to 0",
        kCorpus + "packed.qvx: no version chunk: not a scene file"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ChildResult r = qvx(c.args);
    // Comparing the whole output also catches an extra line, a missing one or a changed order,
    // which a search for each line would let pass.
    std::string want;
    for (const std::string& l : c.lines) want += l + "\n";
    EXPECT_EQ(r.output, want);
    EXPECT_EQ(r.exit_code, c.code);
  }
}

// Every bad command line and unusable input: one line naming what is wrong, exit code 2.
TEST(QvxCommandLine, BadArgumentsAndUnreadableInputs) {
  SampleFile f;
  struct Case {
    std::vector<std::string> args;
    // Empty stands for the usage text, of which only the start is checked; otherwise this is the
    // whole output.
    std::string line;
  } cases[] = {
      {{}, ""},
      {{"frobnicate"}, "qvx: unknown subcommand frobnicate (qvx --help)\n"},
      {{"info"}, "qvx: info: no scene file given (qvx info --help)\n"},
      {{"info", "--colour", f.path}, "qvx: info: unknown option --colour (qvx info --help)\n"},
      {{"info", "/no/such.qvx"}, "qvx: cannot read /no/such.qvx: No such file or directory\n"},
      {{"check", f.dir}, "qvx: cannot read " + f.dir + ": not a regular file\n"},
      {{"check", f.path, "--textures"}, "qvx: check: --textures needs a value\n"},
      {{"dump", f.path, f.path}, "qvx: dump: give exactly one scene file (qvx dump --help)\n"},
      {{"config", f.path}, "qvx: config: give either --write CFG or --apply CFG --out NEW.qvx\n"},
      {{"config", f.path, "--apply", "x.cfg"}, "qvx: config: --apply needs --out NEW.qvx\n"},
      {{"config", f.path, "--apply", "/no/such.cfg", "--out", f.dir + "/o.qvx"},
       "qvx: cannot read /no/such.cfg: No such file or directory\n"},
      {{"config", f.path, "--write", "/no/such/dir/x.cfg"}, "qvx: config: cannot create /no/such/dir/x.cfg\n"},
  };
  for (const Case& c : cases) {
    // The case without arguments has no args[0], so the label must test for that before it puts
    // the first two arguments together.
    SCOPED_TRACE(c.args.empty() ? "no arguments" : c.args[0] + " " + (c.args.size() > 1 ? c.args[1] : ""));
    ChildResult r = qvx(c.args);
    EXPECT_EQ(r.exit_code, 2);
    if (c.line.empty())
      EXPECT_EQ(r.output.compare(0, 6, "usage:"), 0) << r.output;
    else
      EXPECT_EQ(r.output, c.line);
  }
  // Several files: the readable ones are still reported.
  ChildResult r = qvx({"check", "/no/such.qvx", "3ddata/cam1.qvx"});
  // One unreadable file decides the exit code for the whole run, even though the other file is ok.
  EXPECT_EQ(r.exit_code, 2);
  EXPECT_NE(r.output.find("3ddata/cam1.qvx: ok\n"), std::string::npos) << r.output;
  // Every subcommand explains itself.
  for (const char* sub : {"info", "check", "dump", "config"}) {
    r = qvx({sub, "--help"});
    EXPECT_EQ(r.exit_code, 0);
    // 11 is the length of "usage: qvx " with its last space; for info the first 15 characters are
    // compared.
    EXPECT_EQ(r.output.compare(0, 11 + strlen(sub), std::string("usage: qvx ") + sub), 0) << r.output;
  }
}

TEST(QvxDump, WritesTheEnginesMeshDump) {
  SampleFile f;
  ChildResult r = qvx({"dump", f.path});
  ASSERT_EQ(r.exit_code, 0) << r.output;
  // Without --out the mesh files lie beside the scene and take its name with .qvx replaced by .v
  // and .f.
  const std::string base = f.dir + "/sample.";
  EXPECT_EQ(r.output, base + "v\n" + base + "f\n");
  // Face numbers start at 1 and vertex indices at 0, and both begin anew with each object.
  EXPECT_EQ(read_text(base + "f"), "obj0\r\n \r\n1 0 1 2\r\n2 0 2 3\r\nobj1\r\n \r\n1 0 1 2\r\n2 0 2 3\r\n");
  // rfind with position 0 can match only at the start, so this checks the first lines and leaves
  // the rest of the file open.
  EXPECT_EQ(read_text(base + "v").rfind("obj0\r\n \r\n1 0.0000 0.0000 0.0000\r\n2 1.0000 0.0000 0.0000\r\n", 0), 0u);
}

// True for a folder as well as a file; any failure of stat counts as not there.
bool exists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

// Random bytes and an empty file are no scene files: info and dump say so in one line, exit with
// code 2 and leave no files behind.
TEST(QvxInspect, FilesThatAreNoSceneFiles) {
  const std::string dir = temp_path("noscene");
  mkdir(dir.c_str(), 0755);
  const std::string random = dir + "/random.qvx", empty = dir + "/empty.qvx";
  std::string bytes;
  // A fixed seed gives the same bytes on every run. The product wraps at 32 bits and the top byte
  // is kept: the first step gives 3554416254, so the first byte is 0xD3.
  uint32_t x = 12345;
  for (int i = 0; i < 4096; ++i) bytes.push_back(char((x = x * 1103515245u + 12345u) >> 24));
  FILE* f = fopen(random.c_str(), "wb");
  fwrite(bytes.data(), 1, bytes.size(), f);
  fclose(f);
  f = fopen(empty.c_str(), "wb");
  fclose(f);
  for (const std::string& file : {random, empty})
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"info", file}, {"info", "--json", file}, {"dump", file, "--out", dir + "/mesh."}}) {
      SCOPED_TRACE(args[0] + " " + args.back());
      ChildResult r = qvx(args);
      EXPECT_EQ(r.exit_code, 2);
      // With --json the output still ends in an empty array, so the list is there even when no
      // file could be reported.
      if (args[1] == "--json")
        EXPECT_EQ(r.output, "qvx: " + file + ": not a scene file\n[]\n");
      else
        EXPECT_EQ(r.output, "qvx: " + file + ": not a scene file\n");
      EXPECT_FALSE(exists(dir + "/mesh.v"));
      EXPECT_FALSE(exists(dir + "/mesh.f"));
    }
}

// `qvx info --json` of a file, with the file's name taken out.
std::string info_without_name(const std::string& path) {
  // The two files compared have different paths, which alone would make their reports unequal. If
  // the name isn't found the report stays whole, and the comparison then fails on it.
  ChildResult r = qvx({"info", "--json", path});
  EXPECT_EQ(r.exit_code, 0) << r.output;
  const std::string name = "\"file\": \"" + path + "\"";
  const size_t at = r.output.find(name);
  if (at != std::string::npos) r.output.erase(at, name.size());
  return r.output;
}

// Written and applied without an edit, the configuration file gives back the same scene: what
// `qvx info` shows (passes included) and the pictures drawn, for every scene of the content.
TEST(QvxConfig, UneditedRoundTripKeepsTheScene) {
  const std::string dir = temp_path("config_round");
  mkdir(dir.c_str(), 0755);
  for (const char* name : {"gyar01", "gyar01_cam", "gyar02", "cam3", "robot", "gyar03"}) {
    SCOPED_TRACE(name);
    const std::string scene = std::string("3ddata/") + name + ".qvx";
    const std::string cfg = dir + "/" + name + ".cfg", out = dir + "/" + name + ".qvx";
    ChildResult r = qvx({"config", scene, "--write", cfg});
    ASSERT_EQ(r.exit_code, 0) << r.output;
    r = qvx({"config", scene, "--apply", cfg, "--out", out});
    ASSERT_EQ(r.exit_code, 0) << r.output;
    // No output means that no line of the unedited file was refused.
    EXPECT_EQ(r.output, "");
    EXPECT_EQ(info_without_name(out), info_without_name(scene));
  }
  // The passes and blends the engine's proposals would change show in the picture (the window glass
  // of gyar01): the same frame from both files, seen from the viewer's orbit.
  const std::string a = dir + "/before.png", b = dir + "/after.png";
  // The second scene is the one the loop above wrote, so gyar01 must stay in its list. Both runs
  // name the same texture folder, since the copy has none beside it. The std::string around the
  // first name gives both pairs one type, which the braced list needs.
  for (const auto& shot : {std::make_pair(std::string("3ddata/gyar01.qvx"), a), std::make_pair(dir + "/gyar01.qvx", b)}) {
    ChildResult r = qvx({"view", shot.first, "--at", "200", "--frames", "1", "--shot", shot.second, "--textures", "textures"});
    ASSERT_EQ(r.exit_code, 0) << r.output;
  }
  // Below the viewer's status line, which shows the frame rate.
  int w = 0, h = 0, comp = 0, w2 = 0, h2 = 0;
  // Asking for 3 channels makes both buffers RGB whatever the PNG holds, so bytes at the same
  // index belong together.
  unsigned char* pa = stbi_load(a.c_str(), &w, &h, &comp, 3);
  unsigned char* pb = stbi_load(b.c_str(), &w2, &h2, &comp, 3);
  ASSERT_TRUE(pa != nullptr && pb != nullptr);
  ASSERT_EQ(w, 800);
  ASSERT_EQ(h, 600);
  ASSERT_EQ(w2, w);
  ASSERT_EQ(h2, h);
  // Rows lie top first, so the first 40 rows are 40 * 800 * 3 = 96000 bytes, and the remaining
  // 1344000 of 1440000 are compared.
  const size_t skip = size_t(40) * w * 3, all = size_t(w) * h * 3;
  size_t differ = 0;
  for (size_t i = skip; i < all; ++i) differ += pa[i] != pb[i];
  EXPECT_EQ(differ, 0u);
  stbi_image_free(pa);
  stbi_image_free(pb);
}

// Lines that can't be applied are reported with their line numbers, exit code 1, and nothing is
// written; lines of the file as written are left alone even where the reader could not parse them.
TEST(QvxConfig, LinesThatCannotBeAppliedAreReported) {
  SampleFile f;
  const std::string cfg = f.dir + "/faults.cfg", out = f.dir + "/faults.qvx";
  ChildResult r = qvx({"config", f.path, "--write", cfg});
  ASSERT_EQ(r.exit_code, 0) << r.output;
  const std::string written = read_text(cfg);
  // Line numbers start at 1, so the appended case i stands on line lines + i + 1: after 40 written
  // lines the first is 41. This needs the written file to end with a newline, or the first case
  // would join its last line.
  const size_t lines = size_t(std::count(written.begin(), written.end(), '\n'));
  struct Case {
    std::string line, report;
  } cases[] = {
      {"object(nosuch).visible=0", "the scene has no object named \"nosuch\""},
      {"material(mat0).colour=1", "unknown material property \"colour\""},
      {"light(light0).pos=1,2", "light pos: \"1,2\" is not three numbers joined by commas"},
      {"object(obj1).passno=x", "object passno: \"x\" is not a whole number"},
      {"object(obj1).visible=TRUE", "object visible: \"TRUE\" is not 0 or 1"},
      {"camerafov=wide", "camerafov: \"wide\" is not a number"},
      {"material(mat0).transparency=0.5x", "material transparency: \"0.5x\" is not a number"},
      {"object(obj0).material=7", "object material: the scene has no material 7"},
      {"lens=3", "unknown key \"lens\""},
  };
  std::string text = written, want;
  for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
    text += cases[i].line + "\r\n";
    want += "qvx config: " + cfg + ":" + std::to_string(lines + i + 1) + ": " + cases[i].report + "\n";
  }
  // The 9 is the number of cases above and must change with them.
  want += "qvx config: 9 lines of " + cfg + " can't be applied; " + out + " not written\n";
  FILE* w = fopen(cfg.c_str(), "wb");
  fwrite(text.data(), 1, text.size(), w);
  // Closing the file flushes it, which must happen before the child reads it.
  fclose(w);
  r = qvx({"config", f.path, "--apply", cfg, "--out", out});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.output, want);
  EXPECT_FALSE(exists(out));
}

// A configuration file written from a scene, edited and applied, changes exactly what it says.
TEST(QvxConfig, WriteEditApply) {
  SampleFile f;
  const std::string cfg = f.dir + "/sample.cfg", out = f.dir + "/edited.qvx";
  ChildResult r = qvx({"config", f.path, "--write", cfg});
  ASSERT_EQ(r.exit_code, 0) << r.output;
  std::string text = read_text(cfg);
  EXPECT_EQ(text.compare(0, 23, "# Quarvex config file\r\n"), 0);
  // Stops the test here, because replace would throw if find returned npos.
  ASSERT_NE(text.find("camerafov=0.9000\r\n"), std::string::npos);
  // 16 is the length of the old text; the line end after it stays.
  text.replace(text.find("camerafov=0.9000"), 16, "camerafov=0.5000");
  text += "object(obj1).visible=0\r\nobject(obj0).passno=3\r\n";
  FILE* w = fopen(cfg.c_str(), "wb");
  fwrite(text.data(), 1, text.size(), w);
  fclose(w);

  r = qvx({"config", f.path, "--apply", cfg, "--out", out});
  ASSERT_EQ(r.exit_code, 0) << r.output;
  EXPECT_EQ(r.output, "");
  r = qvx({"info", "--json", out});
  // The comma belongs to the search, so that 0.55 would not pass for 0.5.
  EXPECT_NE(r.output.find("\"fov\": 0.5,"), std::string::npos) << r.output;
  // One long piece ties the values to their object: obj0 gets the new passno and stays visible,
  // while obj1 below is hidden and keeps its passno 2.
  EXPECT_NE(r.output.find("\"name\": \"obj0\", \"vertices\": 4, \"faces\": 2, \"material\": 0, \"passno\": 3, \"visible\": true"),
            std::string::npos)
      << r.output;
  EXPECT_NE(r.output.find("\"name\": \"obj1\", \"vertices\": 4, \"faces\": 2, \"material\": 1, \"passno\": 2, \"visible\": false"),
            std::string::npos)
      << r.output;
}

}  // namespace
