// qvx view on the display the tests run on: a few frames of an imported cube, saved and looked at.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include <stb/stb_image.h>

#include "Quarvex/scene_chunks.h"
#include "model_fixtures.h"
#include "scene/qvx_fixture.h"
#include "support/vyr_test.h"

namespace {

const std::string kQvx = std::string(VYR_RUN_DIR) + "/qvx";

ChildResult qvx(const std::vector<std::string>& args) { return run_child(kQvx, args, VYR_RUN_DIR); }

struct Shot {
  int w = 0, h = 0;
  std::vector<unsigned char> rgb;
  const unsigned char* at(int x, int y) const { return &rgb[(size_t(y) * w + x) * 3]; }
};

Shot read_shot(const std::string& path) {
  Shot s;
  int comp = 0;
  unsigned char* px = stbi_load(path.c_str(), &s.w, &s.h, &comp, 3);
  if (px) {
    s.rgb.assign(px, px + size_t(s.w) * s.h * 3);
    stbi_image_free(px);
  }
  return s;
}

// The orbit view and the file's camera both show the red cube in the middle of the window, on the
// viewer's dark background, with the statistics line of the last frame.
TEST(QvxView, DrawsTheImportedCubeFromTheOrbitAndTheFilesCamera) {
  const std::string dir = temp_path("view");
  mkdir(dir.c_str(), 0755);
  const std::string out = dir + "/cube.qvx";
  ChildResult r = qvx({"import", write_gltf_cube(dir), "--out", out});
  ASSERT_EQ(r.exit_code, 0) << r.output;
  for (const char* camera : {"", "--camera"}) {
    SCOPED_TRACE(camera);
    const std::string png = dir + "/shot.png";
    std::vector<std::string> args = {"view", out, "--frames", "3", "--shot", png};
    if (*camera) args.push_back(camera);
    r = qvx(args);
    ASSERT_EQ(r.exit_code, 0) << r.output;
    EXPECT_NE(r.output.find("objects 1  faces 12"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find(*camera ? "file camera" : "orbit"), std::string::npos) << r.output;
    Shot s = read_shot(png);
    ASSERT_EQ(s.w, 800);
    ASSERT_EQ(s.h, 600);
    const unsigned char* c = s.at(400, 300);
    EXPECT_GT(c[0], 90);
    EXPECT_LT(c[1], 30);
    EXPECT_LT(c[2], 30);
    const unsigned char* corner = s.at(790, 590);
    EXPECT_NEAR(corner[2], 26, 3);  // the background
  }
}

TEST(QvxView, SceneWithoutCameraAndBadArguments) {
  fixture_start_base();
  const std::string path = temp_path("nocam.qvx");
  _QVX_SCENE s = zero_scene();
  ASSERT_TRUE(_QVX_SAVESCENE(s, path));
  struct Case {
    std::vector<std::string> args;
    std::string line;
  } cases[] = {
      {{"view", path, "--camera", "--frames", "1"}, "qvx: view: " + path + " has no camera tracks\n"},
      {{"view"}, "qvx: view: give exactly one scene file (qvx view --help)\n"},
      {{"view", path, "--frames", "-2"}, "qvx: view: --frames must be a count\n"},
      {{"view", "/no/such.qvx"}, "qvx: cannot read /no/such.qvx: No such file or directory\n"},
  };
  for (const Case& c : cases) {
    ChildResult r = qvx(c.args);
    EXPECT_EQ(r.exit_code, 2);
    // The start-up's log lines may come before the one line of the failure.
    ASSERT_GE(r.output.size(), c.line.size()) << r.output;
    EXPECT_EQ(r.output.substr(r.output.size() - c.line.size()), c.line) << r.output;
  }
}

}  // namespace
