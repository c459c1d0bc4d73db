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
#include <time.h>
#include <unistd.h>

#include <string>
#include <vector>

extern "C" {
#include <libavutil/md5.h>
}

#include "Modules/Base/Base.h"
#include "demo/frame_loop.h"
#include "demo/segments.h"
#include "demo/startup.h"
#include "sound/sound.h"
#include "tools/capture/capture.h"
#include "tools/view/view.h"

#ifndef VYR_VERSION
#define VYR_VERSION "0"
#endif

namespace {

volatile sig_atomic_t interrupted = 0;

void on_interrupt(int) {
  interrupted = 1;
  // A second Ctrl-C ends at once.
  signal(SIGINT, SIG_DFL);
}

double now_s() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) + t.tv_nsec / 1e9;
}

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

std::string clock_text(double seconds) {
  if (seconds < 0 || seconds > 360000) return "--:--";
  char buf[32];
  int s = static_cast<int>(seconds + 0.5);
  if (s >= 3600) snprintf(buf, sizeof buf, "%d:%02d:%02d", s / 3600, s / 60 % 60, s % 60);
  else snprintf(buf, sizeof buf, "%d:%02d", s / 60, s % 60);
  return buf;
}

// The progress on standard error: a bar redrawn in place on a terminal, a line per tenth otherwise.
class progress {
 public:
  explicit progress(int64_t total) : total_(total), tty_(isatty(2) != 0), start_(now_s()) {}
  void update(int64_t done) {
    double elapsed = now_s() - start_;
    double fps = elapsed > 0 ? done / elapsed : 0;
    double left = fps > 0 ? (total_ - done) / fps : -1;
    if (tty_) {
      if (done != total_ && elapsed - last_ < 0.1) return;
      last_ = elapsed;
      const int width = 30;
      int filled = static_cast<int>(done * width / total_);
      fprintf(stderr, "\r[%s%s] %lld/%lld frames  %.1f fps  %s left ", std::string(filled, '#').c_str(),
              std::string(width - filled, '.').c_str(), static_cast<long long>(done),
              static_cast<long long>(total_), fps, clock_text(left).c_str());
      if (done == total_) fputc('\n', stderr);
    } else {
      int tenth = static_cast<int>(done * 10 / total_);
      if (tenth == tenth_) return;
      tenth_ = tenth;
      fprintf(stderr, "vyr-capture: %d%% (%lld/%lld frames, %.1f fps, %s left)\n", tenth * 10,
              static_cast<long long>(done), static_cast<long long>(total_), fps, clock_text(left).c_str());
    }
    fflush(stderr);
  }
  void end_line() {
    if (tty_) fputc('\n', stderr);
  }

 private:
  int64_t total_;
  bool tty_;
  double start_;
  double last_ = -1;
  int tenth_ = 0;
};

int fail(const std::string& message, int code) {
  fprintf(stderr, "vyr-capture: %s\n", message.c_str());
  return code;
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
  if (!capture_format_for(o.output, format, error)) return fail(error, 2);
  if (o.quality > format.max_quality)
    return fail("--quality: expected 0 to " + std::to_string(format.max_quality) + " for " + format.video, 2);
  const std::string output = absolute(o.output);
  const std::string hashes_path = o.hashes.empty() ? "" : absolute(o.hashes);
  if (!writable_place(output, error)) return fail(error, 2);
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
  if (!view_make_target()) SYS_SYSEXIT(1);

  capture_music music;
  if (!music.open("data/dodir3.ogg", o.from_ms, error)) {
    fprintf(stderr, "vyr-capture: %s\n", error.c_str());
    SYS_SYSEXIT(1);
  }
  capture_writer writer;
  if (!writer.open(output, format, o, music.rate(), music.channels(), error)) {
    writer.discard();
    fprintf(stderr, "vyr-capture: %s\n", error.c_str());
    SYS_SYSEXIT(2);
  }
  FILE* hashes = nullptr;
  if (!hashes_path.empty() && !(hashes = fopen(hashes_path.c_str(), "w"))) {
    writer.discard();
    fprintf(stderr, "vyr-capture: %s: cannot be written (%s)\n", hashes_path.c_str(), strerror(errno));
    SYS_SYSEXIT(2);
  }
  signal(SIGINT, on_interrupt);

  // The frames of the second before the range are drawn and not kept, so particles have built up at
  // the first frame as in the running demo.
  for (int k = o.fps; k >= 1; --k) {
    int32_t t = o.from_ms - k * 1000 / o.fps;
    if (t < 0) continue;
    view_bind_target();
    DRAWSEGMENT(t);
  }

  const int64_t frames = capture_frame_count(o);
  const int64_t audio_total = static_cast<int64_t>(o.to_ms - o.from_ms) * music.rate() / 1000;
  int64_t audio_done = 0;
  std::vector<uint8_t> rgb(static_cast<size_t>(view_width) * view_height * 3);
  std::vector<int16_t> pcm;
  progress bar(frames);
  bool ok = true;
  int64_t n = 0;
  for (; n < frames && !interrupted; ++n) {
    int32_t t = capture_frame_time(o, n);
    view_bind_target();
    DRAWSEGMENT(t);
    view_read_target(rgb.data());
    if (hashes) {
      uint8_t digest[16];
      av_md5_sum(digest, rgb.data(), static_cast<int>(rgb.size()));
      fprintf(hashes, "%lld %d ", static_cast<long long>(n), t);
      for (uint8_t b : digest) fprintf(hashes, "%02x", b);
      fputc('\n', hashes);
    }
    if (!writer.add_frame(rgb.data(), error)) {
      ok = false;
      break;
    }
    // The music up to the end of this frame (the whole range with the last one).
    int64_t audio_to = n + 1 == frames ? audio_total : std::min(audio_total, (n + 1) * music.rate() / o.fps);
    if (audio_to > audio_done) {
      int64_t count = audio_to - audio_done;
      pcm.resize(static_cast<size_t>(count * music.channels()));
      music.read(pcm.data(), count);
      if (!writer.add_audio(pcm.data(), static_cast<int>(count), error)) {
        ok = false;
        break;
      }
      audio_done = audio_to;
    }
    bar.update(n + 1);
  }
  if (ok && interrupted) {
    bar.end_line();
    fprintf(stderr, "vyr-capture: interrupted after %lld of %lld frames; the file holds those\n",
            static_cast<long long>(n), static_cast<long long>(frames));
  }
  if (ok) ok = writer.finish(error);
  if (hashes && fclose(hashes) != 0 && ok) {
    ok = false;
    error = hashes_path + ": cannot be written";
  }
  if (!ok) {
    writer.discard();
    fprintf(stderr, "vyr-capture: %s\n", error.c_str());
  }
  view_close_window();
  SYS_SYSEXIT(!ok ? 1 : interrupted ? 130 : 0);
}
