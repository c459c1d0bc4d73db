// The frame copy of the particle segment: _QVX_GETFRAMEBUFFER, which copies the 800 x 600 picture into
// the existing image of its texture through a pixel buffer, against a texture copy from the window into
// that image (glCopyTexSubImage2D) and against defining the texture's image anew on every copy (what a
// glCopyTexImage2D per frame does: the driver allocates and clears new storage each time). All in
// processor time of the whole process, with the copy finished (glFinish) in every iteration.
#include <benchmark/benchmark.h>

#include "fixtures/gl_window.h"
#include "Modules/GL/GL.h"
#include "Quarvex/framebuffer.h"
#include "Quarvex/records.h"

namespace {

void setup() {
  static bool done = false;
  fixture_gl_context_or_exit(800, 600, false);
  if (done) return;
  done = true;
  _QVX_INITFRAMEBUFFER();
  glClearColor(0.2f, 0.4f, 0.6f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
}

void BM_FrameCopyIntoExistingImage(benchmark::State& state) {
  setup();
  for (auto _ : state) {
    _QVX_GETFRAMEBUFFER(0);
    glFinish();
  }
}
BENCHMARK(BM_FrameCopyIntoExistingImage)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

void BM_FrameCopyTextureCopyIntoExistingImage(benchmark::State& state) {
  setup();
  for (auto _ : state) {
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, _QVX_FRAME_BUFFER_TEXTURE[2]);
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, 800, 600);
    glFinish();
  }
}
BENCHMARK(BM_FrameCopyTextureCopyIntoExistingImage)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

void BM_FrameCopyDefiningNewImage(benchmark::State& state) {
  setup();
  for (auto _ : state) {
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, _QVX_FRAME_BUFFER_TEXTURE[1]);
    glCopyTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 0, 0, 800, 600, 0);
    glFinish();
  }
}
BENCHMARK(BM_FrameCopyDefiningNewImage)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

}  // namespace
