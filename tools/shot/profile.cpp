// What vyr_shot measures besides whole frames, asked for through its environment: the processor time
// of each object of a segment's scene, of each step of a frame, of each overlay layer.
#include "tools/shot/profile.h"

#include <stdio.h>
#include <stdlib.h>
#include <time.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Modules/GL/GL.h"
#include "Quarvex/framebuffer.h"
#include "Quarvex/particles.h"
#include "Quarvex/records.h"
#include "Quarvex/render_passes.h"
#include "demo/segment_values.h"
#include "demo/segments.h"
#include "demo/slots.h"
#include "demo/window.h"
#include "ife/ife_draw.h"

double shot_clock_ms(clockid_t clock) {
  timespec t;
  clock_gettime(clock, &t);
  return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}

namespace {

// The median processor time of RUNS drawings by DRAW, each after SETUP, with the GL finished before and
// after each drawing.
template <typename Setup, typename Draw>
double median_processor_ms(int runs, Setup setup, Draw draw) {
  std::vector<double> cost;
  for (int k = 0; k < runs; k++) {
    setup();
    glFinish();
    const double c0 = shot_clock_ms(CLOCK_PROCESS_CPUTIME_ID);
    draw();
    glFinish();
    cost.push_back(shot_clock_ms(CLOCK_PROCESS_CPUTIME_ID) - c0);
  }
  std::sort(cost.begin(), cost.end());
  return cost[runs / 2];
}

}  // namespace

// VYR_SHOT_PROFILE=<time in segment 2 to 5>: draws that segment's scene pass at that time object by
// object (each alone, with the visibility the segment gives it) and prints the median processor time
// of five drawings of each, to find the expensive ones.
void shot_profile_objects(int t) {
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

// VYR_SHOT_STEPS=<time in segment 3 or 4>: draws that frame 30 times step by step, each step
// finished (glFinish), and prints the median processor time of each step: where the frame's cost goes.
void shot_profile_steps(int t) {
  const demo_segment_values v = demo_segment_values_at(t, BEATOFFSETS);
  std::vector<std::vector<double>> cost(5);
  const char* names[5] = {"clear (and background overlay)", "scene pass", "particles", "frame copy", "overlay"};
  for (int k = 0; k < 30; k++) {
    DRAWSEGMENT(t);  // the segment's records (visibility, swings, emitters) as at that time
    glFinish();
    double c = shot_clock_ms(CLOCK_PROCESS_CPUTIME_ID);
    auto lap = [&](int i) {
      glFinish();
      const double n = shot_clock_ms(CLOCK_PROCESS_CPUTIME_ID);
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
void shot_profile_layers(int t) {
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

void shot_profiles() {
  if (const char* t = getenv("VYR_SHOT_PROFILE")) shot_profile_objects(atoi(t));
  if (const char* t = getenv("VYR_SHOT_STEPS")) shot_profile_steps(atoi(t));
  if (const char* t = getenv("VYR_SHOT_LAYERS")) shot_profile_layers(atoi(t));
}
