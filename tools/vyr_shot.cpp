// vyr_shot: draws single frames of the demo's sequence into PNG files, for looking at the content.
//   vyr_shot <output directory> <time in ms>...
// Run it in the run tree (or with VYR_BASEDIR pointing there). It starts the system as the demo does,
// loads every scene, camera and overlay, then for each time draws the few frames before it (so
// particles and frame copies build up as in the running demo), draws the frame at that time and saves
// it as <output directory>/shot_<time>.png. It also prints how long each frame took to draw.
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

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
#include "demo/segments.h"
#include "demo/slots.h"
#include "demo/units.h"
#include "demo/window.h"
#include "ife/ife_load.h"

namespace {

const char* kCamFiles[18] = {"cam2", "cam6", "cam1", "cam2", "cam6", "cam3", "cam2", "cam6", "cam4",
                             "cam2", "cam6", "cam5", "cam2", "cam6", "cam7", "cam2", "cam6", "cam8"};

// The start-up's loading, in its order.
void load_everything() {
  _QVX_LOADSCENE(GYAR01, "3ddata\\gyar01.qvx");
  _QVX_LOADSCENE(GYAR01CAM, "3ddata\\gyar01_cam.qvx");
  _QVX_LOADTEXTURES(GYAR01, "textures");
  _QVX_LOADSCENE(GYAR02, "3ddata\\gyar02.qvx");
  _QVX_LOADTEXTURES(GYAR02, "textures");
  _QVX_GENPARTICLES(GYAR02, 5000);
  _QVX_LOADSCENE(ROBOT, "3ddata\\robot.qvx");
  _QVX_LOADTEXTURES(ROBOT, "textures");
  _QVX_GENPARTICLES(ROBOT, 5000);
  _QVX_LOADSCENE(GYAR03, "3ddata\\gyar03.qvx");
  _QVX_LOADTEXTURES(GYAR03, "textures");
  for (int i = 0; i < 18; i++) _QVX_LOADSCENE(CAMCUTS[i], std::string("3ddata\\") + kCamFiles[i] + ".qvx");
  _QVX_INITFRAMEBUFFER();
  ife_load_or_exit(INTRO, "2ddata/intro.ife", "Textures");
  ife_load_or_exit(OUTRO, "2ddata/outro.ife", "Textures");
  ife_load_or_exit(CREDITS, "2ddata/credits.ife", "Textures");
  ife_load_or_exit(FLASH, "2ddata/flash.ife", "Textures");
  ife_load_or_exit(BLUR, "2ddata/blur.ife", "Textures");
  ife_load_or_exit(HATTER, "2ddata/hatter.ife", "Textures");
}

double now_ms(clockid_t clock = CLOCK_MONOTONIC) {
  timespec t;
  clock_gettime(clock, &t);
  return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}

bool save_png(const std::string& path) {
  std::vector<unsigned char> px(800 * 600 * 3), flipped(800 * 600 * 3);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, 800, 600, GL_RGB, GL_UNSIGNED_BYTE, px.data());
  for (int y = 0; y < 600; y++) std::copy(&px[(599 - y) * 2400], &px[(599 - y) * 2400] + 2400, &flipped[y * 2400]);
  return stbi_write_png(path.c_str(), 800, 600, 3, flipped.data(), 2400) != 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    fprintf(stderr, "usage: vyr_shot <output directory> <time in ms>...\n");
    return 2;
  }
  std::string out = argv[1];
  // VYR_SHOT_NOANISO=1 draws without anisotropic filtering, to see what it costs
  bool no_aniso = getenv("VYR_SHOT_NOANISO") != nullptr;
  UNITS_START();
  SYS_SYSINIT();
  if (!OPENDEMOWINDOW()) {
    fprintf(stderr, "vyr_shot: no window\n");
    return 1;
  }
  GLINITEXT();
  if (TXOPTIONS) TXOPTIONS(3, 1);
  TXMAN_INIT();
  FILLBEATOFFSETS();
  glEnable(GL_TEXTURE_2D);
  glClearColor(0, 0, 0, 0);
  glClearDepth(1.0);
  glDepthFunc(GL_LESS);
  glEnable(GL_DEPTH_TEST);
  glDisable(GL_LIGHTING);
  load_everything();
  if (no_aniso) _QVX_ANISO = 0;
  glCullFace(GL_BACK);
  glEnable(GL_CULL_FACE);
  glClearStencil(0);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);

  // VYR_SHOT_PROFILE=<time>: draws the scene of segment 2 at that time object by object and prints what
  // each one costs, to find the expensive ones.
  if (const char* prof = getenv("VYR_SHOT_PROFILE")) {
    int t = atoi(prof);
    float frame = static_cast<float>(((t - 10837) % 333) * 3), camframe = (t - 10700) / 32.0f + BEATOFFSETS[0];
    std::vector<uint8_t> vis(GYAR01.OBJECTS);
    for (int i = 0; i < GYAR01.OBJECTS; i++) vis[i] = GYAR01.OBJ[i].VISIBLE;
    for (int i = -1; i < GYAR01.OBJECTS; i++) {
      for (int j = 0; j < GYAR01.OBJECTS; j++) GYAR01.OBJ[j].VISIBLE = (i < 0 || i == j) ? vis[j] : 0;
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      glEnable(GL_LIGHTING);
      double c0 = now_ms(CLOCK_PROCESS_CPUTIME_ID);
      _QVX_RENDERSCENEANIMX(GYAR01, GYAR01CAM, frame, camframe);
      glFinish();
      printf("object %d %s: processor %.2f ms\n", i, i < 0 ? "(all)" : ss_str(GYAR01.OBJ[i].NAME).c_str(),
             now_ms(CLOCK_PROCESS_CPUTIME_ID) - c0);
      fflush(stdout);
    }
    for (int j = 0; j < GYAR01.OBJECTS; j++) GYAR01.OBJ[j].VISIBLE = vis[j];
  }

  int status = 0;
  for (int a = 2; a < argc; a++) {
    int t = atoi(argv[a]);
    // the frames just before, 20 ms apart, as the running demo would have drawn them
    for (int k = 15; k >= 1; k--) {
      DRAWSEGMENT(std::max(0, t - 20 * k));
      FLIPANDPUMP();
    }
    // wall time, and the processor time of the whole process (all rasteriser threads), which does not
    // depend on what else the machine is doing
    double t0 = now_ms(), c0 = now_ms(CLOCK_PROCESS_CPUTIME_ID);
    DRAWSEGMENT(t);
    glFinish();
    double dt = now_ms() - t0, dc = now_ms(CLOCK_PROCESS_CPUTIME_ID) - c0;
    std::string path = out + "/shot_" + std::to_string(t) + ".png";
    if (!save_png(path)) status = 1;
    printf("%d ms: drawn in %.2f ms (processor %.2f ms) -> %s\n", t, dt, dc, path.c_str());
    fflush(stdout);
    FLIPANDPUMP();
  }
  fflush(stdout);
  SYS_SYSEXIT(status);
}
