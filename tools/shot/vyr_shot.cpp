// vyr_shot: draws single frames of the demo's sequence into PNG files, for looking at the content.
//   vyr_shot <output directory> <time in ms>...
// It finds the run tree as the tools do (tools/common/run_tree.h) from any working directory, and never
// waits on a dialog: a missing module is one line on standard error and exit code 1. Exit codes: 0
// done, 1 failed while running (no run tree, a picture not saved), 2 bad command line, 130 interrupted
// (Ctrl-C, TERM, HUP; the pictures saved until then are complete). It starts the system as the demo
// does (loading every scene, camera and overlay), then for each time prepares the frame as every tool
// does (demo/prepare.h: particles and the frame copy as in the running demo), draws the frame at that
// time into the 800x600 off-screen target the player and the capture draw into, and saves it as
// <output directory>/shot_<time>.png. It also prints how long the preparation and the frame took.
// tools/shot/profile.h names what else its environment can ask for.
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include <stb/stb_image_write.h>

#include "Modules/Base/Base.h"
#include "Modules/GL/GL.h"
#include "Quarvex/records.h"
#include "demo/prepare.h"
#include "demo/segments.h"
#include "demo/startup.h"
#include "demo/window.h"
#include "sound/sound.h"
#include "tools/common/exit.h"
#include "tools/common/options.h"
#include "tools/common/run_tree.h"
#include "tools/common/signals.h"
#include "tools/common/version.h"
#include "tools/shot/profile.h"
#include "tools/view/view.h"

namespace {

// The off-screen target's picture as a PNG file.
bool save_png(const std::string& path) {
  std::vector<unsigned char> px(view_picture_bytes);
  view_read_target(px.data());
  return stbi_write_png(path.c_str(), view_width, view_height, 3, px.data(), view_width * 3) != 0;
}

bool is_dir(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// 0 while the start-up runs, when an interruption ends the program at once; 1 while frames are
// drawn, when it is noted and the program ends after the picture being saved; 2 once noted.
volatile sig_atomic_t g_drawing = 0;

void on_interrupt(int) {
  if (g_drawing == 1) {
    g_drawing = 2;
    return;
  }
  _exit(tool_exit_interrupted);
}

// The command line: the output directory (made absolute: the start-up changes into the run tree) and
// the times. -1 to go on, else the exit code.
int read_command_line(int argc, char** argv, std::string& out, std::vector<int32_t>& times) {
  if (tool_version_asked(argc, argv, "vyr_shot")) return tool_exit_done;
  if (argc < 3) {
    fprintf(stderr, "usage: vyr_shot <output directory> <time in ms>...\n");
    return tool_exit_usage;
  }
  for (int a = 2; a < argc; a++) {
    int32_t t = 0;
    if (!tool_parse_ms(argv[a], t)) {
      fprintf(stderr, "vyr_shot: %s\n", tool_ms_expected(argv[a]).c_str());
      return tool_exit_usage;
    }
    times.push_back(t);
  }
  out = argv[1];
  if (!is_dir(out)) {
    fprintf(stderr, "vyr_shot: %s is not a directory\n", out.c_str());
    return tool_exit_usage;
  }
  if (out[0] != '/') {
    char here[4096];
    if (getcwd(here, sizeof here) != nullptr) out = std::string(here) + "/" + out;
  }
  return -1;
}

// Each time's picture, prepared as every tool prepares a time. Exit code 1 when a picture could not be
// saved.
int shoot(const std::string& out, const std::vector<int32_t>& times) {
  int status = tool_exit_done;
  for (int32_t t : times) {
    if (g_drawing == 2) break;
    const double p0 = shot_clock_ms(), pc0 = shot_clock_ms(CLOCK_PROCESS_CPUTIME_ID);
    view_bind_target();
    demo_prepare_frame(t);
    glFinish();
    const double prepared = shot_clock_ms() - p0, prepared_processor = shot_clock_ms(CLOCK_PROCESS_CPUTIME_ID) - pc0;
    // wall time, and the processor time of the whole process
    double t0 = shot_clock_ms(), c0 = shot_clock_ms(CLOCK_PROCESS_CPUTIME_ID);
    DRAWSEGMENT(t);
    glFinish();
    double dt = shot_clock_ms() - t0, dc = shot_clock_ms(CLOCK_PROCESS_CPUTIME_ID) - c0;
    std::string path = out + "/shot_" + std::to_string(t) + ".png";
    if (!save_png(path)) status = tool_exit_failed;
    printf("%d ms: drawn in %.2f ms (processor %.2f ms), prepared in %.2f ms (processor %.2f ms) -> %s\n", t, dt,
           dc, prepared, prepared_processor, path.c_str());
    fflush(stdout);
    FLIPANDPUMP();
  }
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  std::string out, error;
  std::vector<int32_t> times;
  const int code = read_command_line(argc, argv, out, times);
  if (code >= 0) return code;
  if (!tool_enter_run_tree(error)) {
    fprintf(stderr, "vyr_shot: %s\n", error.c_str());
    return tool_exit_failed;
  }
  // Messages go to standard error: nobody may be there to click a dialog away.
  setenv("VYR_NO_DIALOG", "1", 1);
  // Installed before the window's library starts, which then leaves them in place.
  tool_catch_signals(on_interrupt);
  // The demo's own start-up: units, window, every scene, camera, particle pool and overlay.
  demo_startup();
  // The pictures are drawn into the 800x600 off-screen target the player and the capture draw into, so
  // that the same time gives the same bytes in every tool.
  if (!view_make_target()) {
    fprintf(stderr, "vyr_shot: no off-screen target (see the log)\n");
    SOUNDDONE();
    SYS_SYSEXIT(tool_exit_failed);
  }
  g_drawing = 1;
  // VYR_SHOT_ANISO=1 draws with the driver's largest anisotropic filtering even on a software
  // rasteriser, to see what it costs there.
  if (getenv("VYR_SHOT_ANISO")) _QVX_ANISO = 1;
  shot_profiles();
  int status = shoot(out, times);
  fflush(stdout);
  if (g_drawing == 2) {
    fprintf(stderr, "vyr_shot: interrupted\n");
    status = tool_exit_interrupted;
  }
  // The sound device stops before the process ends, as in the program: its mixing thread would
  // otherwise run on into the exit handlers and touch the audio layer's state as it is destroyed.
  SOUNDDONE();
  SYS_SYSEXIT(status);
}
