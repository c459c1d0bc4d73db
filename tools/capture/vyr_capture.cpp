// vyr-capture: renders the demo at a fixed frame rate into a video file with its music. It starts
// through the demo's own start-up (in a hidden window of its own), draws each frame with the demo's
// segment drawer into the 800x600 off-screen target, and hands the pixels and the music's samples of the
// same demo time to FFmpeg's encoders.
#include <errno.h>
#include <limits.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "Modules/Base/Base.h"
#include "demo/frame_loop.h"
#include "demo/prepare.h"
#include "demo/segments.h"
#include "demo/startup.h"
#include "sound/sound.h"
#include "tools/capture/capture.h"
#include "tools/capture/hash_file.h"
#include "tools/capture/music.h"
#include "tools/capture/output_file.h"
#include "tools/capture/pipeline.h"
#include "tools/capture/progress.h"
#include "tools/capture/readback.h"
#include "tools/capture/writer.h"
#include "tools/view/view.h"

#ifndef VYR_VERSION
#define VYR_VERSION "0"
#endif

namespace {

// Ctrl-C, SIGTERM and SIGHUP: the first ends the capture after the frames in hand, a second at once;
// both still complete the file.
volatile sig_atomic_t stop_requests = 0;

void on_stop(int) {
  if (stop_requests < 2) stop_requests = stop_requests + 1;
}

void catch_stops() {
  struct sigaction sa;
  memset(&sa, 0, sizeof sa);
  sa.sa_handler = on_stop;
  sigemptyset(&sa.sa_mask);
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) sigaction(sig, &sa, nullptr);
}

// The temporary output: removed at any exit that has not moved it into place (exit() runs its
// destructor where a stop procedure of the registry ends the process).
capture_output output_file;

// An absolute path for NAME: the start-up makes the run tree the current directory.
std::string absolute(const std::string& name) {
  if (!name.empty() && name[0] == '/') return name;
  char cwd[PATH_MAX];
  if (!getcwd(cwd, sizeof cwd)) return name;
  return std::string(cwd) + "/" + name;
}

// The directory of PATH exists and can be written to.
bool writable_place(const std::string& path, std::string& error) {
  size_t slash = path.find_last_of('/');
  std::string dir = slash == 0 ? "/" : path.substr(0, slash);
  if (access(dir.c_str(), W_OK) != 0) {
    error = path + ": cannot be written (" + strerror(errno) + ")";
    return false;
  }
  return true;
}

int fail(const std::string& message, int code) {
  fprintf(stderr, "vyr-capture: %s\n", message.c_str());
  return code;
}

// Ends the process through the registry's stop procedures; the temporary output goes with it unless
// it was moved into place.
[[noreturn]] void end(int code) {
  output_file.discard();
  view_close_window();
  SYS_SYSEXIT(code);
  abort();
}

}  // namespace

int main(int argc, char** argv) {
  capture_options o;
  capture_format format;
  std::string error;
  if (!capture_parse_args(argc, argv, o, error)) return fail(error, 2);
  if (o.help) {
    fputs(capture_usage().c_str(), stdout);
    return 0;
  }
  if (o.version) {
    printf("vyr-capture %s\n", VYR_VERSION);
    return 0;
  }
  // Everything that can be checked is checked before the long start-up.
  if (!capture_format_for(o, format, error)) return fail(error, 2);
  const std::string output = absolute(o.output);
  const std::string hashes_path = o.hashes.empty() ? "" : absolute(o.hashes);
  if (!capture_output::check(output, o.png, o.force, error)) return fail(error, 2);
  if (!hashes_path.empty() && !writable_place(hashes_path, error)) return fail(error, 2);

  // The capture takes the music from its file and plays nothing: the start-up's sound device is a
  // silent one, whatever the machine has.
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  view_window_request w;
  w.hidden = true;
  w.title = "vyr-capture";
  view_set_window_request(w);
  demo_startup(view_open_window);
  SOUNDDONE();
  if (!view_make_target()) end(1);

  capture_music music;
  if (!music.open("data/dodir3.ogg", o.from_ms, error)) {
    fail(error, 1);
    end(1);
  }
  // From here every stop completes the file.
  catch_stops();
  if (!output_file.create(output, o.png, o.force, error)) {
    fail(error, 2);
    end(2);
  }
  capture_writer writer;
  if (!writer.open(output_file.temp(), format, o, music.rate(), music.channels(), error)) {
    fail(error, 1);
    end(1);
  }
  capture_hashes hashes;
  if (!hashes_path.empty() && !hashes.open(hashes_path, error)) {
    fail(error, 2);
    end(2);
  }

  // The first frame is prepared as every tool prepares a time (particles and the frame copy as in the
  // running demo); the frames after it follow at the capture's rate.
  view_bind_target();
  demo_prepare_frame(o.from_ms);

  // This thread draws and reads back; the pipeline's thread converts, encodes and writes (the
  // encoder with threads of its own) a few pictures behind.
  const int64_t frames = capture_frame_count(o);
  capture_progress bar(frames);
  capture_pipeline pipeline(o, {&writer, &music, &hashes, &bar, &stop_requests}, 4);
  capture_readback readback(3, writer.takes_bgr());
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
  for (int64_t n = 0; n < frames && flowing && !stop_requests; ++n) {
    for (int i = 0; i < o.motion_blur && flowing && stop_requests < 2; ++i) {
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
  while (flowing && stop_requests < 2 && collected < started) flowing = collect();
  if (stop_requests >= 2) pipeline.hurry();
  capture_pipeline::result result = pipeline.finish();
  error = result.error;
  const int64_t done = result.frames;
  if (result.how == capture_pipeline::outcome::lost) {
    bar.end_line();
    fail(error, 1);
    end(1);
  }
  bool failed = result.how == capture_pipeline::outcome::cut_short;
  std::string late_error;
  if (!hashes.close(late_error) && !failed) {
    failed = true;
    error = late_error;
  }
  if (done == 0) {
    // Nothing to keep: whatever was at the output stays as it was.
    bar.end_line();
    if (failed) fail(error, 1);
    else fail("interrupted before the first frame; nothing was written", 130);
    end(failed ? 1 : 130);
  }
  if (!writer.finish(error)) {
    bar.end_line();
    fail(error, 1);
    end(1);
  }
  if (!output_file.commit(error)) {
    fail(error, 1);
    end(1);
  }
  if (failed) {
    bar.end_line();
    fail(error + "; the file holds the " + std::to_string(done) + " frames before it", 1);
    end(1);
  }
  if (done < frames) {
    bar.end_line();
    fprintf(stderr, "vyr-capture: interrupted after %lld of %lld frames; the file holds those\n",
            static_cast<long long>(done), static_cast<long long>(frames));
    end(130);
  }
  end(0);
}
