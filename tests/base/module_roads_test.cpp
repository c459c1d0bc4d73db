// The roads of a start-up through the real bindings, as child processes in a copy of the run tree
// with some modules taken away.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "support/vyr_test.h"

namespace fs = std::filesystem;

namespace {

const std::string probe = std::string(VYR_TEST_PROGRAM_DIR) + "/units_probe";

// A scratch run tree holding the given modules of the real one.
fs::path tree_with(std::initializer_list<const char*> modules) {
  fs::path dir = fs::temp_directory_path() / ("vyr_roads_" + std::to_string(getpid()) + "_" +
                                              std::to_string(rand()));
  fs::create_directories(dir / "Modules");
  for (const char* m : modules)
    if (fs::exists(fs::path(VYR_RUN_DIR) / "Modules" / m))
      fs::copy_file(fs::path(VYR_RUN_DIR) / "Modules" / m, dir / "Modules" / m);
  return dir;
}

ChildResult run_in(const fs::path& dir, std::vector<std::string> env = {}) {
  env.push_back("VYR_BASEDIR=" + dir.string());
  env.push_back("VYR_NO_DIALOG=1");
  ChildResult r = run_child(probe, {}, dir.string(), env);
  fs::remove_all(dir);
  return r;
}

size_t at(const std::string& log, const std::string& text) { return log.find(text); }

}  // namespace

TEST(ModuleRoads, AllModulesPresentStartsAndStopsEveryLevelInOrder) {
  ChildResult r = run_in(tree_with({"Base-w32.so", "WM.so", "TL.so"}));
  ASSERT_EQ(r.exit_code, 0) << r.output;
  const std::string& log = r.output;
  size_t wm = at(log, "[init] call : Window manager ...\n");
  size_t end = at(log, "[init] --- end\n");
  size_t exit_wm = at(log, "[exit] call : Uninit window manager ...\n");
  size_t base = at(log, "[exit] call : Release base lib ...\n");
  ASSERT_NE(wm, std::string::npos) << log;
  ASSERT_NE(base, std::string::npos) << log;
  EXPECT_LT(wm, end);
  EXPECT_LT(end, exit_wm);
  EXPECT_LT(exit_wm, base);
  // The base module's stop procedure runs last, then the closing line.
  EXPECT_EQ(log.substr(base), "[exit] call : Release base lib ...\n[exit]\n");
}

TEST(ModuleRoads, MissingBaseModuleShowsTheMessageAndEndsWithCode1) {
  ChildResult r = run_in(tree_with({}));
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_NE(r.output.find("error...: Modules\\Base-w32.so not found ..."), std::string::npos) << r.output;
  EXPECT_EQ(r.output.find("[init]"), std::string::npos);
}

// Modules that load but lack what the program calls end the program as missing ones do: a Base services
// module without its paths with the message and code 1, a texture loader without "txLoad" through the
// stop procedures.
TEST(ModuleRoads, ModulesWithoutWhatTheProgramCallsFailToStart) {
  const fs::path partial = PARTIAL_MODULES_DIR;
  fs::path dir = tree_with({});
  fs::copy_file(partial / "partial_base" / "Base-w32.so", dir / "Modules" / "Base-w32.so");
  ChildResult r = run_in(dir);
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_NE(r.output.find("error...: Modules\\Base-w32.so not found ..."), std::string::npos) << r.output;
  EXPECT_EQ(r.output.find("[init]"), std::string::npos);

  dir = tree_with({"Base-w32.so", "WM.so"});
  fs::copy_file(partial / "partial_tl" / "TL.so", dir / "Modules" / "TL.so");
  r = run_in(dir);
  EXPECT_EQ(r.exit_code, 0) << r.output;
  size_t missing = at(r.output, "[tl] ...txLoad not found in the module.\n"
                                "Zelio textura loader not found. Please reinstall this software.\n");
  ASSERT_NE(missing, std::string::npos) << r.output;
  EXPECT_EQ(r.output.find("[init] --- end"), std::string::npos);
  EXPECT_LT(missing, at(r.output, "[exit] call : Uninit texture loader ...\n"));
  EXPECT_NE(r.output.find("[exit] call : Release base lib ...\n[exit]\n"), std::string::npos);
}

TEST(ModuleRoads, MissingOrFailingWindowManagerEndsThroughTheStopProcedures) {
  struct Case {
    const char* what;
    bool with_wm;
    const char* env;
    const char* line;
  } cases[] = {
      {"missing", false, "VYR_WM_FAIL=", "WM not loaded, please reinstall this software.\n"},
      {"failing", true, "VYR_WM_FAIL=1", "WM initialization error.\n"},
  };
  for (const Case& c : cases) {
    ChildResult r = c.with_wm ? run_in(tree_with({"Base-w32.so", "WM.so", "TL.so"}), {c.env})
                              : run_in(tree_with({"Base-w32.so", "TL.so"}), {c.env});
    SCOPED_TRACE(c.what);
    EXPECT_EQ(r.exit_code, 0) << r.output;
    size_t line = at(r.output, c.line);
    ASSERT_NE(line, std::string::npos) << r.output;
    // Nothing after the window manager starts; every registered stop procedure runs, base last.
    EXPECT_EQ(r.output.find("[init] --- end"), std::string::npos);
    EXPECT_LT(line, at(r.output, "[exit] call : Uninit window manager ...\n"));
    EXPECT_NE(r.output.find("[exit] call : Release base lib ...\n[exit]\n"), std::string::npos);
  }
}
