// The capture's speed: per segment, the render-only rate (frames drawn and read back through the
// capture's ring of pixel buffers, nothing encoded) against the capture's rate for the same frames
// (drawn, read back, converted, encoded and written with the default settings), and their ratio; each
// the median of VYR_BENCH_CAPTURE_RUNS runs (3). With VYR_BENCH_CAPTURE_WHOLE=1 also the whole
// sequence at 60 fps through the vyr-capture program, start-up included (a few minutes per run).
// VYR_BENCH_SEGMENT_FRAMES sets the frames per segment (240: 4 s at 60 fps); VYR_BENCH_X264_PRESET
// and VYR_BENCH_X264_THREADS try other encoder settings (Mesa's LP_NUM_THREADS the rasteriser's).
// Run from the run tree (build/run):
//   cd build/run && VYR_BASEDIR=$PWD LIBGL_ALWAYS_SOFTWARE=1 ../bench/bench_capture
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "demo/segments.h"
#include "demo/sequence.h"
#include "demo/startup.h"
#include "sound/sound.h"
#include "tools/capture/capture.h"
#include "tools/capture/hash_file.h"
#include "tools/capture/music.h"
#include "tools/capture/pipeline.h"
#include "tools/capture/progress.h"
#include "tools/capture/readback.h"
#include "tools/capture/writer.h"
#include "tools/view/view.h"

namespace {

double now_s() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) + t.tv_nsec / 1e9;
}

int env_int(const char* name, int fallback) {
  const char* v = getenv(name);
  return v && *v ? atoi(v) : fallback;
}

// Processor time of the whole process (every thread), seconds.
double cpu_s() {
  timespec t;
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + t.tv_nsec / 1e9;
}

// A rate of frames and the processor time (all threads) each frame took.
struct rate {
  double fps = 0;
  double cpu_ms = 0;
};

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

bool started = false;

void start_once() {
  if (started) return;
  started = true;
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  view_window_request w;
  w.hidden = true;
  view_set_window_request(w);
  demo_startup(view_open_window);
  SOUNDDONE();
  view_make_target();
}


capture_options segment_options(int segment) {
  capture_options o;
  o.from_ms = demo_segments[segment].start;
  const int frames = env_int("VYR_BENCH_SEGMENT_FRAMES", 240);
  o.to_ms = std::min(demo_segments[segment].end, o.from_ms + frames * 1000 / 60 + 1);
  if (const char* p = getenv("VYR_BENCH_X264_PRESET")) o.x264_preset = p;
  o.encoder_threads = env_int("VYR_BENCH_X264_THREADS", o.encoder_threads);
  o.output = "/tmp/vyr_bench_capture.mp4";
  return o;
}

// Frames per second of drawing and reading back alone, in the channel order the capture reads.
rate render_only(const capture_options& o, bool bgr) {
  const int64_t frames = capture_frame_count(o);
  capture_readback readback(3, bgr);
  std::vector<uint8_t> pixels(view_picture_bytes);
  const double t0 = now_s(), c0 = cpu_s();
  int64_t collected = 0;
  for (int64_t n = 0; n < frames; ++n) {
    view_bind_target();
    DRAWSEGMENT(capture_frame_time(o, n));
    if (n - collected == readback.ring()) readback.finish(static_cast<int>(collected++ % readback.ring()), pixels.data());
    readback.start(static_cast<int>(n % readback.ring()));
  }
  while (collected < frames) readback.finish(static_cast<int>(collected++ % readback.ring()), pixels.data());
  return {frames / (now_s() - t0), (cpu_s() - c0) * 1000 / frames};
}

// Frames per second of the capture's own loop (as vyr-capture runs it) into an MP4 file.
rate capture_rate(const capture_options& o) {
  capture_format format;
  std::string error;
  capture_format_for(o, format, error);
  capture_music music;
  capture_writer writer;
  capture_hashes hashes;
  if (!music.open(demo_music_file, o.from_ms, error) ||
      !writer.open(o.output, format, o, music.rate(), music.channels(), error)) {
    fprintf(stderr, "bench_capture: %s\n", error.c_str());
    return {};
  }
  const int64_t frames = capture_frame_count(o);
  const double t0 = now_s(), c0 = cpu_s();
  {
    capture_progress progress(frames * 1000);  // quiet: never a tenth
    capture_pipeline pipeline(o, {&writer, &music, &hashes, &progress}, 4);
    capture_readback readback(3, writer.takes_bgr());
    int64_t collected = 0;
    auto collect = [&] {
      std::unique_ptr<capture_picture> p = pipeline.take();
      if (!p) return;
      readback.finish(static_cast<int>(collected % readback.ring()), p->pixels.data());
      p->frame = collected++;
      pipeline.give(std::move(p));
    };
    for (int64_t n = 0; n < frames; ++n) {
      view_bind_target();
      DRAWSEGMENT(capture_frame_time(o, n));
      if (n - collected == readback.ring()) collect();
      readback.start(static_cast<int>(n % readback.ring()));
    }
    while (collected < frames) collect();
    pipeline.finish();
  }
  writer.finish(error);
  const rate r{frames / (now_s() - t0), (cpu_s() - c0) * 1000 / frames};
  unlink(o.output.c_str());
  return r;
}

void BM_segment(benchmark::State& state) {
  start_once();
  const int segment = static_cast<int>(state.range(0));
  const capture_options o = segment_options(segment);
  const int runs = std::max(1, env_int("VYR_BENCH_CAPTURE_RUNS", 3));
  capture_format format;
  std::string error;
  capture_format_for(o, format, error);
  const bool bgr = capture_takes_bgr(format, o);
  std::vector<double> render, capture, render_cpu, capture_cpu;
  // Once untimed: the rasteriser compiles its shaders for these frames on first use.
  render_only(o, bgr);
  for (auto _ : state) {
    for (int r = 0; r < runs; ++r) {
      const rate a = render_only(o, bgr), b = capture_rate(o);
      render.push_back(a.fps);
      render_cpu.push_back(a.cpu_ms);
      capture.push_back(b.fps);
      capture_cpu.push_back(b.cpu_ms);
    }
  }
  const double rf = median(render), cf = median(capture);
  state.counters["frames"] = static_cast<double>(capture_frame_count(o));
  state.counters["render_fps"] = rf;
  state.counters["capture_fps"] = cf;
  // Processor milliseconds per frame over all threads: what the encoding adds to the drawing.
  state.counters["render_cpu_ms"] = median(render_cpu);
  state.counters["capture_cpu_ms"] = median(capture_cpu);
  state.counters["ratio"] = rf > 0 ? cf / rf : 0;
}
BENCHMARK(BM_segment)->DenseRange(0, 5)->Iterations(1)->Unit(benchmark::kSecond);

// The whole sequence at 60 fps through the program, start-up included.
void BM_whole_sequence(benchmark::State& state) {
  const int runs = std::max(1, env_int("VYR_BENCH_CAPTURE_RUNS", 3));
  std::vector<double> rates;
  for (auto _ : state) {
    for (int r = 0; r < runs; ++r) {
      const double t0 = now_s();
      pid_t pid = fork();
      if (pid == 0) {
        execl("./vyr-capture", "vyr-capture", "--force", "--fps", "60", "/tmp/vyr_bench_whole.mp4",
              static_cast<char*>(nullptr));
        _exit(127);
      }
      int status = 0;
      waitpid(pid, &status, 0);
      if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        state.SkipWithError("vyr-capture failed");
        return;
      }
      rates.push_back(7740 / (now_s() - t0));
    }
  }
  unlink("/tmp/vyr_bench_whole.mp4");
  state.counters["fps_with_startup"] = median(rates);
}
// Minutes per run: only when asked for.
[[maybe_unused]] const bool whole_registered = getenv("VYR_BENCH_CAPTURE_WHOLE") &&
                              benchmark::RegisterBenchmark("BM_whole_sequence", BM_whole_sequence)
                                  ->Iterations(1)
                                  ->Unit(benchmark::kSecond);

}  // namespace
