// Our own per-frame paths allocate nothing once a segment has drawn its first frame: the segment drawer
// (engine passes, particles, frame copy, overlays), the sound library's update, the buffer swap with the
// message pump and the frame-time statistics. The test wraps the C library's allocator and the C++
// allocation operators (fixtures/allocation_hook.h), notes the caller of every allocation the drawing
// thread makes while it draws, and fails for each caller that lies in this program (which links the
// demo, engine, overlay and sound code) or in the run tree's own modules. The driver's allocations are
// its own business.
#include <bass.h>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <string.h>
#include <windows.h>

#include <set>
#include <string>

#include "demo/frame_stats.h"
#include "demo/segment_values.h"
#include "demo/segments.h"
#include "demo/startup.h"
#include "demo/window.h"
#include "fixtures/allocation_hook.h"
#include "sound/sound.h"

namespace {

void* callers[4096];
size_t ncallers = 0;

}  // namespace

void allocation_hook_note(void* caller) {
  if (ncallers < sizeof callers / sizeof callers[0]) callers[ncallers++] = caller;
}

namespace {

// Where ADDRESS lies, when that is our own code: this program or one of the run tree's modules.
bool ours(void* address, std::string& where) {
  Dl_info info, self;
  if (!dladdr(address, &info) || !info.dli_fname) return false;
  dladdr(reinterpret_cast<void*>(&ours), &self);
  const char* slash = strrchr(info.dli_fname, '/');
  const std::string file = slash ? slash + 1 : info.dli_fname;
  bool own = info.dli_fbase == self.dli_fbase;
  for (const char* module : {"Base-w32.so", "TL.so", "WM.so", "bass.so"}) own = own || file == module;
  if (!own) return false;
  char offset[32];
  snprintf(offset, sizeof offset, "%#lx",
           static_cast<unsigned long>(reinterpret_cast<uintptr_t>(address) - reinterpret_cast<uintptr_t>(info.dli_fbase)));
  where = std::string(info.dli_fname) + " " + offset + (info.dli_sname ? std::string(" ") + info.dli_sname : "");
  return true;
}

// One frame of the frame loop at TIME.
void frame(int32_t time) {
  demo_stats_frame(time);
  DRAWSEGMENT(time);
  BASS_Update();
  Sleep(0);
  FLIPANDPUMP();
}

}  // namespace

// The frames of every segment, with the GL the platform setting chose.
static void no_allocations_per_frame() {
  demo_startup();
  setenv("VYR_STATS", "1", 1);
  ASSERT_TRUE(demo_stats_begin());
  // A stretch of frames in every segment, 16 ms apart: segment 2 from its start (negative object
  // frames), segment 3 across a particle burst (animation frames 721 to 727), segment 4 with the robot's
  // particles.
  for (int32_t start : {4000, demo_segment2_start, 33600, 80000, 100000, demo_segment6_start}) {
    SCOPED_TRACE(start);
    frame(start);  // the segment's first frame may set things up
    ncallers = 0;
    allocation_hook_counting = true;
    for (int32_t i = 1; i <= 40; ++i) frame(start + 16 * i);
    allocation_hook_counting = false;
    std::set<std::string> own;
    for (size_t i = 0; i < ncallers; ++i) {
      std::string where;
      if (ours(callers[i], where)) own.insert(where);
    }
    for (const std::string& where : own) ADD_FAILURE() << "allocation per frame from " << where << " (addr2line -f -C -e <file> <offset>)";
  }
  SOUNDDONE();
  CLOSEDEMOWINDOW();
}

TEST(PerFrameAllocations, NoneFromOurCodeAfterEachSegmentsFirstFrame) {
  if (!getenv("DISPLAY")) GTEST_SKIP() << "needs a display (the tests run under xvfb-run)";
  no_allocations_per_frame();
}

// The same through the portable GL (VYR_GL=portable), which lives in the Base module: its batches,
// programs and uniforms allocate nothing once a segment has drawn its first frame.
TEST(PerFrameAllocations, NoneFromOurCodeOnThePortableGl) {
  if (!getenv("DISPLAY")) GTEST_SKIP() << "needs a display (the tests run under xvfb-run)";
  setenv("VYR_GL", "portable", 1);
  no_allocations_per_frame();
}
