// The cost of one frame of the bare loop on the demo window: the clock read, a cleared screen in place
// of a segment, the sound library's update, the yield, the buffer swap and the message pump. Run from
// the run tree (build/run) under a display: frames per second is items_per_second.
#include <benchmark/benchmark.h>
#include <bass.h>
#include <windows.h>

#include <stdio.h>

#include "Modules/Base/Base.h"
#include "Modules/GL/GL.h"
#include "demo/window.h"

namespace {

bool ready() {
  static int state = 0;
  if (state == 0) {
    BASE_init();
    SYSGLINIT();
    state = OPENDEMOWINDOW() ? 1 : 2;
    if (state == 1) GLINITEXT();
  }
  return state == 1;
}

void BM_BareLoopFrame(benchmark::State& state) {
  if (!ready()) {
    state.SkipWithError("no window or OpenGL context (run under a display, from build/run)");
    return;
  }
  SYS_TIMERRESET();
  for (auto _ : state) {
    int32_t t = SYS_TIMERGET();
    benchmark::DoNotOptimize(t);
    glClearColor(0.0f, 0.0f, (t % 1000) / 1000.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    BASS_Update();
    Sleep(0);
    FLIPANDPUMP();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BareLoopFrame)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();

void BM_FlipAndPump(benchmark::State& state) {
  if (!ready()) {
    state.SkipWithError("no window or OpenGL context (run under a display, from build/run)");
    return;
  }
  for (auto _ : state) FLIPANDPUMP();
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FlipAndPump)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();

}  // namespace
