// vyr_shot: draws single frames of the demo's sequence into PNG files, for looking at the content.
//   vyr_shot <output directory> <time in ms>...
// It finds the run tree as the tools do (VYR_BASEDIR, else beside the program, else the build's run/
// beside its tools/, else the current directory) from any working directory, and never waits on a
// dialog: a missing module is one line on standard error and exit code 1. Exit codes: 0 done, 1 failed
// while running (no run tree, a picture not saved), 2 bad command line, 130 interrupted (Ctrl-C, TERM,
// HUP; the pictures saved until then are complete). It starts the system as the demo does (loading every
// scene, camera and overlay), then for each time prepares the frame as every tool does
// (demo/prepare.h: particles and the frame copy as in the running demo), draws the frame at that time
// into the 800x600 off-screen target the player and the capture draw into, and saves it as
// <output directory>/shot_<time>.png. It also prints how long the preparation and the
// frame took.
// VYR_SHOT_PROFILE=<time> prints what each object of a segment's scene costs, VYR_SHOT_STEPS=<time> what
// each step of a segment 3 or 4 frame costs, both in processor time.
// VYR_SHOT_LAYERS=<time> what each layer of the overlays of that time's segment costs, drawn alone.
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include <stb/stb_image_write.h>

#include "Modules/Base/Base.h"
#include "Modules/GL/GL.h"
#include "Modules/TL/TL.h"
#include "Quarvex/framebuffer.h"
#include "Quarvex/particles.h"
#include "Quarvex/records.h"
#include "Quarvex/render_passes.h"
#include "Quarvex/scene_load.h"
#include "Quarvex/scene_textures.h"
#include "Quarvex/txman.h"
#include "demo/prepare.h"
#include "demo/segment_values.h"
#include "demo/segments.h"
#include "demo/startup.h"
#include "demo/slots.h"
#include "demo/units.h"
#include "demo/window.h"
#include "ife/ife_draw.h"
#include "path_open.h"
#include "ife/ife_load.h"
#include "sound/sound.h"
#include "tools/version.h"
#include "tools/view/view.h"

namespace {

double now_ms(clockid_t clock = CLOCK_MONOTONIC) {
  timespec t;
  clock_gettime(clock, &t);
  return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}

// The median processor time of RUNS drawings by DRAW, each after SETUP, with the GL finished before and
// after each drawing.
template <typename Setup, typename Draw>
double median_processor_ms(int runs, Setup setup, Draw draw) {
  std::vector<double> cost;
  for (int k = 0; k < runs; k++) {
    setup();
    glFinish();
    const double c0 = now_ms(CLOCK_PROCESS_CPUTIME_ID);
    draw();
    glFinish();
    cost.push_back(now_ms(CLOCK_PROCESS_CPUTIME_ID) - c0);
  }
  std::sort(cost.begin(), cost.end());
  return cost[runs / 2];
}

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

bool is_run_tree(const std::string& dir) {
  struct stat st;
  return !dir.empty() && stat((dir + "/Modules/Base-w32.so").c_str(), &st) == 0;
}

// The run tree: VYR_BASEDIR when set; else the program's directory when it holds the Base module;
// else run/ beside the program's directory (the build tree keeps the tools in tools/); else the
// current directory when it holds the module. Empty when none does.
std::string find_run_tree() {
  if (const char* given = getenv("VYR_BASEDIR"))
    if (*given) return given;
  const std::string exe = path_executable_dir();
  for (const std::string& dir : {exe, exe.empty() ? std::string() : exe + "/../run"})
    if (is_run_tree(dir)) return dir;
  char here[4096];
  if (getcwd(here, sizeof here) != nullptr && is_run_tree(here)) return here;
  return "";
}

// 0 while the start-up runs, when an interruption ends the program at once; 1 while frames are
// drawn, when it is noted and the program ends after the picture being saved; 2 once noted.
volatile sig_atomic_t g_drawing = 0;

void on_interrupt(int) {
  if (g_drawing == 1) {
    g_drawing = 2;
    return;
  }
  _exit(130);
}

}  // namespace

int main(int argc, char** argv) {
  if (tool_version_asked(argc, argv, "vyr_shot")) return 0;
  if (argc < 3) {
    fprintf(stderr, "usage: vyr_shot <output directory> <time in ms>...\n");
    return 2;
  }
  std::vector<int> times;
  for (int a = 2; a < argc; a++) {
    char* end = nullptr;
    const long t = strtol(argv[a], &end, 10);
    if (end == argv[a] || *end != 0 || t < 0 || t > 10000000) {
      fprintf(stderr, "vyr_shot: %s is not a time in milliseconds\n", argv[a]);
      return 2;
    }
    times.push_back(int(t));
  }
  std::string out = argv[1];
  if (!is_dir(out)) {
    fprintf(stderr, "vyr_shot: %s is not a directory\n", out.c_str());
    return 2;
  }
  // The output directory is named from where the program was started; the start-up changes into the
  // run tree.
  if (out[0] != '/') {
    char here[4096];
    if (getcwd(here, sizeof here) != nullptr) out = std::string(here) + "/" + out;
  }
  const std::string run_tree = find_run_tree();
  if (run_tree.empty() || chdir(run_tree.c_str()) != 0) {
    fprintf(stderr,
            "vyr_shot: no run tree (Modules/Base-w32.so) beside the program, in ../run or here; set VYR_BASEDIR\n");
    return 1;
  }
  setenv("VYR_BASEDIR", run_tree.c_str(), 1);
  // Messages go to standard error: nobody may be there to click a dialog away.
  setenv("VYR_NO_DIALOG", "1", 1);
  // Installed before the window's library starts, which then leaves them in place.
  struct sigaction sa;
  memset(&sa, 0, sizeof sa);
  sa.sa_handler = on_interrupt;
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) sigaction(sig, &sa, nullptr);
  // The demo's own start-up: units, window, every scene, camera, particle pool and overlay.
  demo_startup();
  // The pictures are drawn into the 800x600 off-screen target the player and the capture draw into, so
  // that the same time gives the same bytes in every tool.
  if (!view_make_target()) {
    fprintf(stderr, "vyr_shot: no off-screen target (see the log)\n");
    SOUNDDONE();
    SYS_SYSEXIT(1);
  }
  g_drawing = 1;
  // VYR_SHOT_ANISO=1 draws with the driver's largest anisotropic filtering even on a software
  // rasteriser, to see what it costs there.
  if (getenv("VYR_SHOT_ANISO")) _QVX_ANISO = 1;

  // VYR_SHOT_PROFILE=<time in segment 2 to 5>: draws that segment's scene pass at that time object by
  // object (each alone, with the visibility the segment gives it) and prints the median processor time
  // of five drawings of each, to find the expensive ones.
  if (const char* prof = getenv("VYR_SHOT_PROFILE")) {
    const int t = atoi(prof);
    const demo_segment_values v = demo_segment_values_at(t, BEATOFFSETS);
    _QVX_SCENE* scenes[6] = {nullptr, &GYAR01, &GYAR02, &ROBOT, &GYAR03, nullptr};
    _QVX_SCENE* cameras[6] = {nullptr, &GYAR01CAM, &CAMCUTS[v.CUT], &ROBOT, &GYAR03, nullptr};
    _QVX_SCENE* scene = scenes[v.SEGMENT - 1];  // indexed from segment 1
    _QVX_SCENE* camera = cameras[v.SEGMENT - 1];
    if (scene && scene->OBJ) {
      DRAWSEGMENT(t);  // the visibility and swings of that time
      glFinish();
      std::vector<uint8_t> vis(scene->OBJECTS);
      for (int i = 0; i < scene->OBJECTS; i++) vis[i] = scene->OBJ[i].VISIBLE;
      for (int i = -1; i < scene->OBJECTS; i++) {
        if (i >= 0 && !vis[i]) continue;
        for (int j = 0; j < scene->OBJECTS; j++) scene->OBJ[j].VISIBLE = (i < 0 || i == j) ? vis[j] : 0;
        const double cost = median_processor_ms(
            5,
            [] {
              glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
              glEnable(GL_LIGHTING);
            },
            [&] {
              if (v.SEGMENT <= 3)
                _QVX_RENDERSCENEANIMX(*scene, *camera, v.object_frame, v.camera_frame);
              else
                _QVX_RENDERSCENEANIM(*scene, v.object_frame);
            });
        printf("object %d %s: processor %.2f ms\n", i, i < 0 ? "(all)" : ss_str(scene->OBJ[i].NAME).c_str(), cost);
        fflush(stdout);
      }
      for (int j = 0; j < scene->OBJECTS; j++) scene->OBJ[j].VISIBLE = vis[j];
    }
  }

  int status = 0;
  // VYR_SHOT_STEPS=<time in segment 3 or 4>: draws that frame 30 times step by step, each step
  // finished (glFinish), and prints the median processor time of each step: where the frame's cost goes.
  if (const char* steps = getenv("VYR_SHOT_STEPS")) {
    const int t = atoi(steps);
    const demo_segment_values v = demo_segment_values_at(t, BEATOFFSETS);
    std::vector<std::vector<double>> cost(5);
    const char* names[5] = {"clear (and background overlay)", "scene pass", "particles", "frame copy", "overlay"};
    for (int k = 0; k < 30; k++) {
      DRAWSEGMENT(t);  // the segment's records (visibility, swings, emitters) as at that time
      glFinish();
      double c = now_ms(CLOCK_PROCESS_CPUTIME_ID);
      auto lap = [&](int i) {
        glFinish();
        const double n = now_ms(CLOCK_PROCESS_CPUTIME_ID);
        cost[i].push_back(n - c);
        c = n;
      };
      if (v.SEGMENT == 3) {
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        _QVX_CLEAR();
        glEnable(GL_LIGHTING);
        lap(0);
        _QVX_RENDERSCENEANIMX(GYAR02, CAMCUTS[v.CUT], v.object_frame, v.camera_frame);
        lap(1);
      } else {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        ife_draw(HATTER, v.overlay_time);
        glEnable(GL_LIGHTING);
        lap(0);
        _QVX_RENDERSCENEANIM(ROBOT, v.object_frame);
        lap(1);
      }
      glDisable(GL_LIGHTING);
      glMatrixMode(GL_TEXTURE);
      glLoadIdentity();
      glDepthFunc(GL_LEQUAL);
      _QVX_RENDERPARTICLES(v.SEGMENT == 3 ? GYAR02 : ROBOT, 0.0f);
      lap(2);
      if (v.SEGMENT == 3) _QVX_GETFRAMEBUFFER(0);
      lap(3);
      ife_draw(v.SEGMENT == 3 ? BLUR : CREDITS, v.overlay_time);
      lap(4);
      FLIPANDPUMP();
    }
    for (int i = 0; i < 5; i++) {
      std::sort(cost[i].begin(), cost[i].end());
      printf("%d ms: %s: processor %.2f ms (median of 30)\n", t, names[i], cost[i][15]);
    }
    fflush(stdout);
  }

  // VYR_SHOT_LAYERS=<time>: draws the overlays of that time's segment 30 times each, all layers and then
  // every layer alone over a cleared screen, and prints the median processor time of each.
  if (const char* layers = getenv("VYR_SHOT_LAYERS")) {
    const int t = atoi(layers);
    const demo_segment_values v = demo_segment_values_at(t, BEATOFFSETS);
    struct Overlay {
      const char* name;
      ife_interface* interface;
    };
    const std::vector<Overlay> per_segment[6] = {{{"INTRO", &INTRO}},
                                                 {{"FLASH", &FLASH}},
                                                 {{"BLUR", &BLUR}},
                                                 {{"HATTER", &HATTER}, {"CREDITS", &CREDITS}},
                                                 {{"FLASH", &FLASH}},
                                                 {{"OUTRO", &OUTRO}}};
    for (const Overlay& o : per_segment[v.SEGMENT - 1])
      for (int i = -1; i < o.interface->LAYERCOUNT; i++) {
        ife_interface drawn = *o.interface;
        if (i >= 0) {
          drawn.LAYERS = o.interface->LAYERS + i;
          drawn.LAYERCOUNT = 1;
        }
        const double cost = median_processor_ms(
            30, [] { glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT); },
            [&] { ife_draw(drawn, v.overlay_time); });
        printf("%d ms: %s layer %d %s: processor %.2f ms (median of 30)\n", t, o.name, i,
               i < 0 ? "(all)" : ss_str(o.interface->LAYERS[i].IMAGEFILE).c_str(), cost);
      }
    fflush(stdout);
  }

  for (int t : times) {
    if (g_drawing == 2) break;
    const double p0 = now_ms(), pc0 = now_ms(CLOCK_PROCESS_CPUTIME_ID);
    view_bind_target();
    demo_prepare_frame(t);
    glFinish();
    const double prepared = now_ms() - p0, prepared_processor = now_ms(CLOCK_PROCESS_CPUTIME_ID) - pc0;
    // wall time, and the processor time of the whole process (all rasteriser threads), which does not
    // depend on what else the machine is doing
    double t0 = now_ms(), c0 = now_ms(CLOCK_PROCESS_CPUTIME_ID);
    DRAWSEGMENT(t);
    glFinish();
    double dt = now_ms() - t0, dc = now_ms(CLOCK_PROCESS_CPUTIME_ID) - c0;
    std::string path = out + "/shot_" + std::to_string(t) + ".png";
    if (!save_png(path)) status = 1;
    printf("%d ms: drawn in %.2f ms (processor %.2f ms), prepared in %.2f ms (processor %.2f ms) -> %s\n", t, dt,
           dc, prepared, prepared_processor, path.c_str());
    fflush(stdout);
    FLIPANDPUMP();
  }
  fflush(stdout);
  if (g_drawing == 2) {
    fprintf(stderr, "vyr_shot: interrupted\n");
    status = 130;
  }
  // The sound device stops before the process ends, as in the program: its mixing thread would
  // otherwise run on into the exit handlers and touch the audio layer's state as it is destroyed.
  SOUNDDONE();
  SYS_SYSEXIT(status);
}
