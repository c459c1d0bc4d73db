// The whole sequence drawn frame by frame at fixed time steps, one benchmark per segment, against the
// floor of the bare frame loop (clear and swap) measured in the same run. Per segment: frame time (the
// segment's drawing and the buffer swap) as median, 99th percentile and largest frame, frames over
// 16.7 ms, the median as a multiple of the floor, the processor time per frame of the whole process
// (drawing and rasteriser threads: what the frame costs, whatever else the machine runs), and the heap
// allocations the drawing thread makes per frame after the first frame of the segment, attributed by
// the caller's return address to our own binaries, Mesa (with LLVM), SDL, X11, the C and C++ libraries.
// A table of all of it is printed at the end.
// Run from the run tree (build/run) under a display, e.g.:
//   cd build/run && xvfb-run -a -s "-screen 0 1024x768x24" ../bench/bench_segments
// With --compare-gl[=RUNS] it runs itself RUNS times (3 unless given) with Mesa's OpenGL 1.x and with the
// portable GL (VYR_GL=portable), alternating, and prints per segment the medians over the runs of both
// side by side with the ratio of the portable GL's frame time to Mesa's.
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <execinfo.h>
#include <stddef.h>
#include <stdlib.h>
#include <stdio.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <string>
#include <vector>

#include "Modules/GL/GL.h"
#include "demo/frame_stats.h"
#include "demo/segment_values.h"
#include "demo/sequence.h"
#include "demo/segments.h"
#include "demo/startup.h"
#include "demo/window.h"
#include "fixtures/allocation_hook.h"

// Heap allocations of the drawing thread, counted by wrapping the C library's allocator and the C++
// allocation operators (fixtures/allocation_hook.h), each with the return address of its caller. Only
// the thread that draws counts: the rasteriser's own worker threads are the driver's business. The
// addresses go into a fixed table (no allocation inside the allocator) and are named by their library
// after the frames.

// The program's own code lies between these two linker-made symbols.
extern "C" char __executable_start[];
extern "C" char etext[];

namespace {

struct Caller {
  void* address;
  long count;
};
const size_t CALLERS = 8192;  // a power of two
Caller callers[CALLERS];
long allocations = 0;
long unplaced = 0;  // allocations whose caller found no room in the table

void tally(Caller* table, void* caller) {
  size_t h = (reinterpret_cast<uintptr_t>(caller) >> 2) * 0x9E3779B97F4A7C15ull >> 51;
  for (size_t n = 0; n < CALLERS; ++n, h = (h + 1) & (CALLERS - 1)) {
    Caller& c = table[h & (CALLERS - 1)];
    if (c.address == caller) {
      ++c.count;
      return;
    }
    if (!c.address) {
      c.address = caller;
      c.count = 1;
      return;
    }
  }
  ++unplaced;
}

// With VYR_BENCH_CALL_SITES=1 every allocation of the drawing thread is also traced back to the
// innermost return address in the program itself: the call of ours that made the driver (or a library)
// allocate. The stack walk costs time, so the frame times of such a run are not the figures to report.
bool trace_sites = false;
Caller sites[CALLERS];
uintptr_t program_begin = 0, program_end = 0;
void* const OUTSIDE = reinterpret_cast<void*>(1);  // no call site in the program on the stack

void trace_site() {
  void* frames[48];
  allocation_hook_counting = false;  // the stack walk may allocate
  const int n = backtrace(frames, 48);
  allocation_hook_counting = true;
  // The walk starts in the allocator's wrappers here; past them, the first frame outside the program
  // (the library that allocates), and past that the first frame back in the program: the call site.
  auto in_program = [](void* f) {
    const uintptr_t a = reinterpret_cast<uintptr_t>(f);
    return a >= program_begin && a < program_end;
  };
  int i = 0;
  while (i < n && in_program(frames[i])) ++i;
  while (i < n && !in_program(frames[i])) ++i;
  tally(sites, i < n ? frames[i] : OUTSIDE);
}

}  // namespace

void allocation_hook_note(void* caller) {
  ++allocations;
  tally(callers, caller);
  if (trace_sites) trace_site();
}

namespace {

// The sources the allocations are attributed to, in the order of the report.
const char* const SOURCES[] = {"ours", "mesa", "sdl", "x11", "libc", "other"};
const int NSOURCES = 6;

// Which source the library holding ADDRESS belongs to; LIBRARY gets its file name.
int source_of(void* address, std::string& library) {
  Dl_info info;
  if (!dladdr(address, &info) || !info.dli_fname) {
    library = "?";
    return 5;
  }
  Dl_info self;
  dladdr(reinterpret_cast<void*>(&source_of), &self);
  const char* slash = strrchr(info.dli_fname, '/');
  library = slash ? slash + 1 : info.dli_fname;
  // The program itself (demo, engine, overlays, sound unit) and the run tree's own modules.
  if (info.dli_fbase == self.dli_fbase) return 0;
  for (const char* own : {"Base-w32.so", "TL.so", "WM.so", "bass.so"})
    if (library == own) return 0;
  for (const char* mesa : {"libGL", "libGLX", "libglapi", "_dri.so", "libgallium", "libLLVM", "libgbm", "libdrm",
                           "libxshmfence", "libexpat", "libz", "libzstd", "libsensors", "libelf"})
    if (library.find(mesa) != std::string::npos) return 1;
  if (library.find("SDL") != std::string::npos) return 2;
  if (library.find("libX") != std::string::npos || library.find("libxcb") != std::string::npos) return 3;
  for (const char* c : {"libc.so", "libstdc++", "libm.so", "libgcc", "ld-linux"})
    if (library.find(c) != std::string::npos) return 4;
  return 5;
}

// Allocations of the table by source and by library, then the table emptied.
struct Attribution {
  long by_source[NSOURCES] = {};
  std::map<std::string, long> by_library;
  std::map<void*, long> ours;  // our own callers, by address, to find them
};

Attribution drain_callers() {
  Attribution a;
  for (Caller& c : callers) {
    if (!c.address) continue;
    std::string library;
    const int s = source_of(c.address, library);
    a.by_source[s] += c.count;
    a.by_library[library] += c.count;
    if (s == 0) a.ours[c.address] += c.count;
    c = Caller{nullptr, 0};
  }
  return a;
}

const int32_t frame_step = 16;  // milliseconds between frames: about 60 frames per second of demo time


double cpu_ms() {
  timespec t;
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}
double wall_ms() {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

struct Result {
  bool done = false;
  demo_frame_summary wall;
  double cpu_median_ms = 0;
  double allocs_per_frame = 0;
  double per_source[NSOURCES] = {};
  Attribution attribution;
  std::vector<std::pair<long, void*>> sites;  // with VYR_BENCH_CALL_SITES=1: count, our call site
};
Result floor_result;
Result results[6];

// The floor: the bare frame loop on the same window and context, a cleared screen and the swap.
void measure_floor() {
  for (int i = 0; i < 30; ++i) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    FLIPANDPUMP();
  }
  std::vector<double> ms, cpu;
  for (int i = 0; i < 400; ++i) {
    const double w0 = wall_ms(), c0 = cpu_ms();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    FLIPANDPUMP();
    ms.push_back(wall_ms() - w0);
    cpu.push_back(cpu_ms() - c0);
  }
  floor_result.done = true;
  floor_result.cpu_median_ms = median(cpu);
  floor_result.wall = demo_summarise(ms);
}

void started() {
  static bool done = false;
  if (done) return;
  done = true;
  demo_startup();  // ends the process when there is no display
  measure_floor();
  const char* sites_wanted = getenv("VYR_BENCH_CALL_SITES");
  if (sites_wanted && strcmp(sites_wanted, "1") == 0) {
    void* warm[4];
    backtrace(warm, 4);  // loads the unwinder now, not inside the allocator
    program_begin = reinterpret_cast<uintptr_t>(__executable_start);
    program_end = reinterpret_cast<uintptr_t>(etext);
    trace_sites = true;
  }
}

void BM_Floor(benchmark::State& state) {
  started();
  for (auto _ : state) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    FLIPANDPUMP();
  }
  state.counters["median_ms"] = floor_result.wall.median_ms;
  state.counters["p99_ms"] = floor_result.wall.p99_ms;
  state.counters["cpu_ms"] = floor_result.cpu_median_ms;
}

void BM_Segment(benchmark::State& state, int segment) {
  started();
  const demo_segment& seg = demo_segments[segment - 1];
  std::vector<double> ms, cpu;
  ms.reserve(static_cast<size_t>(state.max_iterations));
  cpu.reserve(static_cast<size_t>(state.max_iterations));
  drain_callers();
  allocations = 0;
  int32_t t = seg.start;
  for (auto _ : state) {
    const double w0 = wall_ms(), c0 = cpu_ms();
    // The first frame of the segment may set things up; its allocations are not counted.
    allocation_hook_counting = !ms.empty();
    DRAWSEGMENT(t);
    FLIPANDPUMP();
    allocation_hook_counting = false;
    const double w1 = wall_ms(), c1 = cpu_ms();
    ms.push_back(w1 - w0);
    cpu.push_back(c1 - c0);
    t += frame_step;
    if (t >= seg.end) t = seg.start;
  }
  Result& r = results[segment - 1];
  r.done = true;
  r.cpu_median_ms = median(cpu);
  r.wall = demo_summarise(ms);
  r.attribution = drain_callers();
  for (Caller& c : sites) {
    if (c.count) r.sites.push_back({c.count, c.address});
    c = Caller{nullptr, 0};
  }
  std::sort(r.sites.rbegin(), r.sites.rend());
  const double counted = ms.size() > 1 ? static_cast<double>(ms.size() - 1) : 1.0;
  r.allocs_per_frame = static_cast<double>(allocations) / counted;
  for (int s = 0; s < NSOURCES; ++s) r.per_source[s] = static_cast<double>(r.attribution.by_source[s]) / counted;

  state.counters["median_ms"] = r.wall.median_ms;
  state.counters["p99_ms"] = r.wall.p99_ms;
  state.counters["max_ms"] = r.wall.max_ms;
  state.counters["over_16.7ms"] = static_cast<double>(r.wall.over_budget);
  state.counters["x_floor"] = floor_result.wall.median_ms > 0 ? r.wall.median_ms / floor_result.wall.median_ms : 0;
  state.counters["cpu_ms"] = r.cpu_median_ms;
  state.counters["allocs_per_frame"] = r.allocs_per_frame;
  state.counters["frames"] = static_cast<double>(ms.size());
}

void print_report() {
  printf("\nfloor (clear and swap): median %.2f ms, p99 %.2f ms, processor %.2f ms per frame\n",
         floor_result.wall.median_ms, floor_result.wall.p99_ms, floor_result.cpu_median_ms);
  printf("%-8s %7s %8s %8s %8s %6s %8s %8s %10s", "segment", "frames", "median", "p99", "max", ">16.7", "x floor",
         "cpu", "allocs/fr");
  for (const char* s : SOURCES) printf(" %7s", s);
  printf("\n");
  for (int i = 0; i < 6; ++i) {
    const Result& r = results[i];
    if (!r.done) continue;
    printf("%-8d %7lld %8.2f %8.2f %8.2f %6lld %8.2f %8.2f %10.2f", i + 1, static_cast<long long>(r.wall.frames),
           r.wall.median_ms, r.wall.p99_ms, r.wall.max_ms, static_cast<long long>(r.wall.over_budget),
           floor_result.wall.median_ms > 0 ? r.wall.median_ms / floor_result.wall.median_ms : 0.0,
           r.cpu_median_ms, r.allocs_per_frame);
    for (double v : r.per_source) printf(" %7.2f", v);
    printf("\n");
  }
  printf("(times in ms; cpu = processor time of the whole process per frame, median; allocations of the drawing "
         "thread per frame after each segment's first frame)\n");
  for (int i = 0; i < 6; ++i) {
    const Result& r = results[i];
    if (!r.done || r.attribution.by_library.empty()) continue;
    const double frames = r.wall.frames > 1 ? static_cast<double>(r.wall.frames - 1) : 1.0;
    printf("segment %d allocations per frame by library:", i + 1);
    for (const auto& [library, n] : r.attribution.by_library) printf(" %s %.2f", library.c_str(), n / frames);
    printf("\n");
    // Our own callers by offset in their file, for addr2line -f -C -e <file> <offset>.
    for (const auto& [address, n] : r.attribution.ours) {
      Dl_info info;
      if (!dladdr(address, &info)) continue;
      printf("  ours: %s %#lx%s%s %.2f\n", info.dli_fname,
             static_cast<unsigned long>(reinterpret_cast<uintptr_t>(address) - reinterpret_cast<uintptr_t>(info.dli_fbase)),
             info.dli_sname ? " " : "", info.dli_sname ? info.dli_sname : "", n / frames);
    }
  }
  // The call sites, named by addr2line from the program's debugging information.
  for (int i = 0; i < 6; ++i) {
    const Result& r = results[i];
    if (r.sites.empty()) continue;
    const double frames = r.wall.frames > 1 ? static_cast<double>(r.wall.frames - 1) : 1.0;
    printf("segment %d allocations per frame by our call site (all sources):\n", i + 1);
    Dl_info self;
    dladdr(reinterpret_cast<void*>(&print_report), &self);
    for (size_t k = 0; k < r.sites.size() && k < 20; ++k) {
      const auto& [n, address] = r.sites[k];
      std::string where = "outside the program";
      if (address != OUTSIDE) {
        char cmd[512];
        snprintf(cmd, sizeof cmd, "addr2line -f -C -s -e /proc/%d/exe %#lx 2>/dev/null", static_cast<int>(getpid()),
                 static_cast<unsigned long>(reinterpret_cast<uintptr_t>(address) - reinterpret_cast<uintptr_t>(self.dli_fbase) - 1));
        where.clear();
        if (FILE* p = popen(cmd, "r")) {
          char line[256];
          while (fgets(line, sizeof line, p)) {
            line[strcspn(line, "\n")] = 0;
            where += (where.empty() ? "" : " at ") + std::string(line);
          }
          pclose(p);
        }
      }
      printf("  %8.2f  %s\n", n / frames, where.c_str());
    }
  }
  if (unplaced) printf("allocations without room in the caller table: %ld\n", unplaced);
  // One line per segment for --compare-gl: median, p99, processor time, our allocations per frame.
  printf("gl-compare 0 %.4f %.4f %.4f 0\n", floor_result.wall.median_ms, floor_result.wall.p99_ms,
         floor_result.cpu_median_ms);
  for (int i = 0; i < 6; ++i)
    if (results[i].done)
      printf("gl-compare %d %.4f %.4f %.4f %.4f\n", i + 1, results[i].wall.median_ms, results[i].wall.p99_ms,
             results[i].cpu_median_ms, results[i].per_source[0]);
  fflush(stdout);
}

// --compare-gl: the benchmark run in child processes with each GL; the medians of their figures.
int compare_gl(int runs, const std::string& args) {
  char self[4096];
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return 1;
  self[n] = 0;
  const char* gls[2] = {"", "portable"};
  // figures[gl][segment][field][run]: median, p99, cpu, ours.
  std::vector<double> figures[2][7][4];
  for (int run = 0; run < runs; ++run)
    for (int g = 0; g < 2; ++g) {
      const std::string cmd = std::string("VYR_GL=") + gls[g] + " '" + self + "'" + args;
      fprintf(stderr, "run %d of %d, %s\n", run + 1, runs, g ? "portable GL" : "Mesa's GL");
      FILE* p = popen(cmd.c_str(), "r");
      if (!p) return 1;
      char line[512];
      while (fgets(line, sizeof line, p)) {
        int seg;
        double v[4];
        if (sscanf(line, "gl-compare %d %lf %lf %lf %lf", &seg, &v[0], &v[1], &v[2], &v[3]) == 5 && seg >= 0 && seg <= 6)
          for (int f = 0; f < 4; ++f) figures[g][seg][f].push_back(v[f]);
      }
      if (pclose(p) != 0) {
        fprintf(stderr, "the benchmark run failed\n");
        return 1;
      }
    }
  printf("\nMesa's OpenGL 1.x and the portable GL on OpenGL ES 2.0, medians of %d runs (ms per frame)\n", runs);
  printf("%-8s | %8s %8s %8s | %8s %8s %8s %10s | %8s %8s\n", "segment", "mesa med", "p99", "cpu", "port med", "p99",
         "cpu", "our allocs", "x median", "x cpu");
  for (int seg = 0; seg <= 6; ++seg) {
    if (figures[0][seg][0].empty() || figures[1][seg][0].empty()) continue;
    double m[2][4];
    for (int g = 0; g < 2; ++g)
      for (int f = 0; f < 4; ++f) m[g][f] = median(figures[g][seg][f]);
    printf("%-8s | %8.2f %8.2f %8.2f | %8.2f %8.2f %8.2f %10.2f | %8.2f %8.2f\n",
           seg == 0 ? "floor" : std::to_string(seg).c_str(), m[0][0], m[0][1], m[0][2], m[1][0], m[1][1], m[1][2],
           m[1][3], m[0][0] > 0 ? m[1][0] / m[0][0] : 0.0, m[0][2] > 0 ? m[1][2] / m[0][2] : 0.0);
  }
  return 0;
}

// One pass over each segment's time range: as many frames as the segment has steps.
// VYR_BENCH_SEGMENT_FRAMES=<n> draws only the first n frames of each segment (a brief run that shows
// the benchmark still works, as CI does; its figures mean nothing).
const int registered = [] {
  const char* brief = getenv("VYR_BENCH_SEGMENT_FRAMES");
  benchmark::RegisterBenchmark("BM_Floor", BM_Floor)->Iterations(400)->Unit(benchmark::kMillisecond)->UseRealTime();
  for (int s = 1; s <= 6; ++s) {
    int64_t frames = (demo_segments[s - 1].end - demo_segments[s - 1].start + frame_step - 1) / frame_step;
    if (brief && atoll(brief) > 0) frames = std::min<int64_t>(frames, atoll(brief));
    benchmark::RegisterBenchmark(("BM_Segment/" + std::to_string(s)).c_str(), BM_Segment, s)
        ->Iterations(frames)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
  }
  return 0;
}();

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (strncmp(argv[i], "--compare-gl", 12) != 0) continue;
    const int runs = argv[i][12] == '=' ? atoi(argv[i] + 13) : 3;
    std::string rest;
    for (int k = 1; k < argc; ++k)
      if (k != i) rest += std::string(" '") + argv[k] + "'";
    return compare_gl(runs > 0 ? runs : 3, rest);
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  print_report();
  return 0;
}
