// The capture's drawing thread.
#include "tools/capture/draw_loop.h"

#include <vector>

#include "demo/prepare.h"
#include "demo/segments.h"
#include "tools/capture/readback.h"
#include "tools/view/view.h"

void capture_prepare_first_frame(const capture_options& o) {
  view_bind_target();
  demo_prepare_frame(o.from_ms);
}

void capture_draw_frames(const capture_options& o, capture_pipeline& pipeline, bool bgr,
                         const volatile sig_atomic_t& stops) {
  // This thread draws and reads back; the pipeline's thread converts, encodes and writes (the
  // encoder with threads of its own) a few pictures behind.
  const int64_t frames = capture_frame_count(o);
  capture_readback readback(3, bgr);
  struct in_flight {
    int64_t frame;
    int sub;
  };
  std::vector<in_flight> slots(static_cast<size_t>(readback.ring()));
  int64_t started = 0, collected = 0;
  // The oldest read into a picture for the pipeline.
  auto collect = [&]() {
    std::unique_ptr<capture_picture> p = pipeline.take();
    if (!p) return false;
    const int slot = static_cast<int>(collected % readback.ring());
    readback.finish(slot, p->pixels.data());
    p->frame = slots[static_cast<size_t>(slot)].frame;
    p->sub = slots[static_cast<size_t>(slot)].sub;
    pipeline.give(std::move(p));
    ++collected;
    return true;
  };
  bool flowing = true;
  for (int64_t n = 0; n < frames && flowing && !stops; ++n) {
    for (int i = 0; i < o.motion_blur && flowing && stops < 2; ++i) {
      view_bind_target();
      DRAWSEGMENT(capture_subframe_time(o, n, i));
      if (started - collected == readback.ring()) flowing = collect();
      const int slot = static_cast<int>(started % readback.ring());
      readback.start(slot);
      slots[static_cast<size_t>(slot)] = {n, i};
      ++started;
    }
  }
  // The reads still in the ring, unless a second stop asks to end at once.
  while (flowing && stops < 2 && collected < started) flowing = collect();
}
