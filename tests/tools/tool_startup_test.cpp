// How the tools start and end: they find the run tree from any working directory, a missing module
// is one line and exit code 1 (never a dialog that waits for a click), a bad command line exit code 2
// and an interruption exit code 130.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "model_fixtures.h"
#include "scene/qvx_fixture.h"
#include "support/vyr_test.h"

namespace {

const std::string kQvx = std::string(VYR_RUN_DIR) + "/qvx";

bool exists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

std::string make_dir(const std::string& name) {
  const std::string d = temp_path(name);
  mkdir(d.c_str(), 0755);
  return d;
}

// A copy of PROGRAM in DIR, away from the run tree and its modules.
std::string copy_program(const std::string& program, const std::string& dir) {
  const std::string to = dir + "/" + program.substr(program.find_last_of('/') + 1);
  std::ifstream in(program, std::ios::binary);
  std::ofstream out(to, std::ios::binary);
  out << in.rdbuf();
  out.close();
  chmod(to.c_str(), 0755);
  return to;
}

// From the repository's top and from a folder of its own, with no VYR_BASEDIR: vyr_shot finds the
// build's run tree beside its tools/ folder and writes the picture into the directory named relative
// to where it was started.
TEST(ToolStartup, VyrShotFindsTheRunTreeFromAnyDirectory) {
  const std::string dir = make_dir("shot_anywhere");
  ChildResult r = run_child(VYR_SHOT_PROGRAM, {".", "5000"}, dir, {"VYR_BASEDIR="}, 600);
  EXPECT_EQ(r.exit_code, 0) << r.output;
  EXPECT_TRUE(exists(dir + "/shot_5000.png")) << r.output;
}

// Without the run tree's modules, from a display where a dialog could open and with nothing set to
// prevent one: one line on standard error and exit code 1. A bad command line: exit code 2 before
// anything starts.
TEST(ToolStartup, MissingModulesAndBadCommandLines) {
  const std::string dir = make_dir("no_run_tree");
  const std::string qvx = copy_program(kQvx, dir), shot = copy_program(VYR_SHOT_PROGRAM, dir);
  const std::string scene = dir + "/empty.qvx";
  FILE* f = fopen(scene.c_str(), "wb");
  fclose(f);
  struct Case {
    std::string program;
    std::vector<std::string> args;
    int code;
    std::string says;
  } cases[] = {
      {qvx, {"info", scene}, 1, "Modules\\Base-w32.so not found"},
      {shot, {dir, "5000"}, 1, "vyr_shot: no run tree"},
      {VYR_SHOT_PROGRAM, {}, 2, "usage: vyr_shot"},
      {VYR_SHOT_PROGRAM, {dir, "soon"}, 2, "vyr_shot: soon: expected whole milliseconds from 0 to 129000 (for example 26700)"},
      {VYR_SHOT_PROGRAM, {dir + "/none", "5000"}, 2, "vyr_shot: " + dir + "/none is not a directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program + " " + (c.args.empty() ? "" : c.args.back()));
    // Killed after a minute when a dialog holds it: exit code -1. The copies find the audio layer,
    // which they link against, through the library path: their own search path is relative to
    // where they lie ($ORIGIN), and only the Base module is to be missing.
    ChildResult r = run_child(c.program, c.args, dir,
                              {"VYR_NO_DIALOG=", "VYR_BASEDIR=", "LD_LIBRARY_PATH=" VYR_RUN_DIR "/modules"}, 60);
    EXPECT_EQ(r.exit_code, c.code) << r.output;
    EXPECT_NE(r.output.find(c.says), std::string::npos) << r.output;
  }
}

// True once process PID has its own handler for SIGTERM (bit 15 of SigCgt in its status).
bool catches_term(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(in, line))
    if (line.compare(0, 7, "SigCgt:") == 0) return (strtoull(line.c_str() + 7, nullptr, 16) >> (SIGTERM - 1)) & 1;
  return false;
}

// Starts PROGRAM with ARGS in DIR, sends SIGTERM once the program handles it, and returns its exit
// code (-1 when it did not exit normally).
int terminated_exit_code(const std::string& program, const std::vector<std::string>& args, const std::string& dir) {
  const pid_t pid = fork();
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(127);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    dup2(null, 2);
    // Only the program's own handler counts in catches_term.
    signal(SIGTERM, SIG_DFL);
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  int status = 0;
  while (!catches_term(pid) && waitpid(pid, &status, WNOHANG) == 0) usleep(2000);
  kill(pid, SIGTERM);
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// TERM during the start-up or the drawing ends each tool with exit code 130 and no picture half
// written.
TEST(ToolStartup, InterruptedToolsEndWithCode130) {
  const std::string dir = make_dir("interrupted");
  ChildResult r = run_child(kQvx, {"import", write_gltf_cube(dir), "--out", dir + "/cube.qvx"}, VYR_RUN_DIR);
  ASSERT_EQ(r.exit_code, 0) << r.output;
  EXPECT_EQ(terminated_exit_code(kQvx, {"view", dir + "/cube.qvx", "--frames", "100000", "--shot", dir + "/view.png"}, dir),
            130);
  EXPECT_FALSE(exists(dir + "/view.png"));
  EXPECT_EQ(terminated_exit_code(VYR_SHOT_PROGRAM, {dir, "5000"}, VYR_RUN_DIR), 130);
  EXPECT_FALSE(exists(dir + "/shot_5000.png"));
}

}  // namespace
