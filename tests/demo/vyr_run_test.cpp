// The real vyr binary under the test display: the whole sequence, Escape, and no display at all.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/kicks.h"
#include "support/vyr_test.h"

namespace {

const std::string vyr = std::string(VYR_RUN_DIR) + "/vyr";

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) out.push_back(line);
  return out;
}

// Checks that NEEDLES occur as whole lines of LOG in this order (other lines may come between).
void expect_in_order(const std::vector<std::string>& log, const std::vector<std::string>& needles) {
  size_t at = 0;
  for (const std::string& n : needles) {
    while (at < log.size() && log[at] != n) ++at;
    ASSERT_LT(at, log.size()) << "missing or out of order: \"" << n << "\"";
    ++at;
  }
}

bool has_line_starting(const std::vector<std::string>& log, const std::string& prefix) {
  for (const std::string& l : log)
    if (l.compare(0, prefix.size(), prefix) == 0) return true;
  return false;
}

// The start-up lines of the subsystems and the extension check.
const std::vector<std::string> startup = {
    "[init] --- subsystems",
    "[init] call : Window manager ...",
    "[init] call : GL unit ...",
    "[init] call : GLU unit ...",
    "[init] call : Texture loader ...",
    "[init] --- end",
    "[gl] --- check extensions:",
    "[gl] - GL_EXT_compiled_vertex_array : available",
    "[gl] - GL_ARB_multitexture : available",
    "[gl] - GL_EXT_texture_compression_s3tc : available",
};

// The shutdown through the exit registry, the last lines of every normal end.
const std::vector<std::string> shutdown = {
    "[exit] --- subsystems",
    "[exit] call : Uninit texture loader ...",
    "[exit] call : Uninit GLU unit ...",
    "[exit] call : Uninit GL unit ...",
    "[exit] call : Uninit window manager ...",
    "[exit] call : Release base lib ...",
    "[exit]",
};

bool have_display() { return getenv("DISPLAY") && *getenv("DISPLAY"); }

namespace fs = std::filesystem;

// A copy of the run tree in a new temporary directory, without the file LEAVE_OUT (relative to the
// tree). The program, its modules and the overlays are copied (the program's own directory is its base
// directory); the large data folders are linked.
fs::path run_tree_without(const std::string& leave_out) {
  char tmpl[] = "/tmp/vyr_tree_XXXXXX";
  fs::path copy = mkdtemp(tmpl);
  const fs::path run = VYR_RUN_DIR;
  for (const auto& e : fs::directory_iterator(run)) {
    const fs::path to = copy / e.path().filename();
    if (e.is_directory() && e.path().filename() != "2ddata" && e.path().filename() != "Modules" &&
        e.path().filename() != "modules")
      fs::create_directory_symlink(e.path(), to);
    else
      fs::copy(e.path(), to, fs::copy_options::recursive);
  }
  fs::remove(copy / leave_out);
  return copy;
}

}  // namespace

// The whole run, with SDL's disk audio driver: the sound the program plays is written to a file, 16-bit
// stereo at 44100 Hz, silent from the opening of the device until the music starts. The driver paces
// its writes by sleeping between buffers, and on a busy machine it falls behind the clock; a short sleep
// (10 ms for buffers of 23 ms) lets it run ahead instead, so the file holds at least the whole sequence.
TEST(VyrRun, PlaysTheWholeSequenceWithItsMusicAndEndsWithCodeZero) {
  if (!have_display()) GTEST_SKIP() << "needs a display (the tests run under xvfb-run)";
  char sound[] = "/tmp/vyr_sound_XXXXXX";
  const int fd = mkstemp(sound);
  ASSERT_GE(fd, 0);
  close(fd);
  auto start = std::chrono::steady_clock::now();
  ChildResult r = run_child(vyr, {}, VYR_RUN_DIR,
                            {"SDL_AUDIODRIVER=disk", "SDL_DISKAUDIODELAY=10", std::string("SDL_DISKAUDIOFILE=") + sound});
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::vector<float> mono;
  {
    std::ifstream in(sound, std::ios::binary);
    int16_t frame[2];
    // The first 200 seconds are plenty.
    while (mono.size() < 200 * 44100 && in.read(reinterpret_cast<char*>(frame), sizeof frame))
      mono.push_back((frame[0] + frame[1]) / 65536.0f);
  }
  unlink(sound);
  EXPECT_EQ(r.exit_code, 0);
  std::vector<std::string> log = lines_of(r.output);
  expect_in_order(log, startup);
  EXPECT_TRUE(has_line_starting(log, "[gl]   - supported DXTC modes (") ||
              has_line_starting(log, "[gl] DXTC : not available."));
  expect_in_order(log, shutdown);
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.back(), "[exit]");
  // The sequence is 129 seconds of the demo clock.
  EXPECT_GE(seconds, 129.0) << r.output;

  // The music starts where the silence ends, and the demo clock starts with it (the timer is reset right
  // after the music starts): its kicks fall on the sequence's beat grids counted from there, within
  // 10 ms, and no kick sounds between the beats.
  size_t first = 0;
  while (first < mono.size() && mono[first] == 0.0f) ++first;
  ASSERT_LT(first, mono.size()) << "the sound output is silent";
  const double music_start = first * 1000.0 / 44100;
  const double played = mono.size() * 1000.0 / 44100 - music_start;
  const std::vector<beat_grid> grids = sequence_beat_grids();
  ASSERT_GE(played, grids.back().end) << "the music stopped early";
  for (const std::string& fault :
       kicks_off_the_beats(kick_onsets(mono, 44100), music_start, grids.front().start - 20, grids.back().end, 10.0))
    ADD_FAILURE() << fault;
}

TEST(VyrRun, EscapeTearsDownAndEndsWithCodeZero) {
  if (!have_display()) GTEST_SKIP() << "needs a display (the tests run under xvfb-run)";
  if (system("command -v xdotool >/dev/null 2>&1") != 0) GTEST_SKIP() << "needs xdotool (scripts/setup)";
  char path[] = "/tmp/vyr_escape_XXXXXX";
  int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    dup2(fd, 1);
    dup2(fd, 2);
    if (chdir(VYR_RUN_DIR) != 0) _exit(127);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    execl(vyr.c_str(), vyr.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  close(fd);
  // Wait for the window, let the demo run a few seconds, then press Escape in it. xdotool ends with an X
  // error when a window it looks at goes away during the search (the tests share one display, where
  // other tests' windows come and go), so the search is repeated until it finds the window, for 30 s.
  bool found = false;
  for (int i = 0; i < 300 && !found; ++i) {
    found = system("xdotool search --onlyvisible --name '^vyr$' >/dev/null 2>&1") == 0;
    if (!found) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  EXPECT_TRUE(found) << "the window did not appear";
  std::this_thread::sleep_for(std::chrono::seconds(3));
  // Without a window manager the focus change is not always confirmed at once, and a key that goes out
  // before it reaches no window: press Escape again each second until the program is gone (as a user
  // would), for at most 20 s. A second press while it tears down changes nothing.
  int status = 0;
  bool ended = false;
  bool sent = false;
  for (int attempt = 0; attempt < 20 && !ended; ++attempt) {
    if (system("xdotool search --onlyvisible --name '^vyr$' windowfocus key Escape >/dev/null 2>&1") == 0)
      sent = true;
    for (int i = 0; i < 10 && !ended; ++i) {
      ended = waitpid(pid, &status, WNOHANG) == pid;
      if (!ended) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
  }
  // The window closes on the press, and xdotool can end on the X error that follows before it releases
  // the key: release it, or it stays down on the shared display and repeats into the next test's window.
  (void)!system("xdotool keyup Escape >/dev/null 2>&1");
  EXPECT_TRUE(sent || ended) << "Escape could not be sent";
  if (!ended) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
  }
  std::ifstream in(path);
  std::stringstream ss;
  ss << in.rdbuf();
  unlink(path);
  ASSERT_TRUE(ended) << "vyr did not end within 20 s of Escape";
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  std::vector<std::string> log = lines_of(ss.str());
  expect_in_order(log, startup);
  expect_in_order(log, shutdown);
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.back(), "[exit]");
}

TEST(VyrRun, WithoutADisplaySaysSoAndEndsWithCodeOne) {
  ChildResult r = run_child(vyr, {}, VYR_RUN_DIR,
                            {"DISPLAY=", "WAYLAND_DISPLAY=", "SDL_VIDEODRIVER=", "SDL_AUDIODRIVER=dummy"});
  EXPECT_EQ(r.exit_code, 1) << r.output;
  std::vector<std::string> log = lines_of(r.output);
  expect_in_order(log, {"[init] --- end", "[init] the window or its OpenGL context could not be made."});
  expect_in_order(log, shutdown);
  EXPECT_FALSE(has_line_starting(log, "[gl] --- check extensions:"));
}

// An overlay that cannot be read ends the program after the sound device and the window are open: the
// sound stops and the window closes first, so the process ends at once (no mixing thread in the exit
// handlers, no rasteriser thread waiting on a closed display) with code 1 and the overlay's log line.
TEST(VyrRun, AMissingOverlayEndsAtOnceWithCodeOne) {
  if (!have_display()) GTEST_SKIP() << "needs a display (the tests run under xvfb-run)";
  fs::path tree = run_tree_without("2ddata/blur.ife");
  // The deadline is far above the few seconds the start-up takes (also under the sanitizers); a run
  // that hangs on its way out is killed there.
  ChildResult r = run_child((tree / "vyr").string(), {}, tree.string(), {"VYR_BASEDIR=", "SDL_AUDIODRIVER=dummy"}, 300);
  fs::remove_all(tree);
  EXPECT_EQ(r.exit_code, 1) << r.output;
  std::vector<std::string> log = lines_of(r.output);
  expect_in_order(log, {"[ife] load: 2ddata/flash.ife", "[ife] load: 2ddata/blur.ife",
                        "[ife] 2ddata/blur.ife: the file cannot be opened"});
  expect_in_order(log, shutdown);
  EXPECT_FALSE(has_line_starting(log, "[ife] load: 2ddata/hatter.ife"));
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.back(), "[exit]");
}
