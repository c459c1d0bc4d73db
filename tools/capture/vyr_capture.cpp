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
#include "demo/sequence.h"
#include "demo/startup.h"
#include "sound/sound.h"
#include "tools/capture/capture.h"
#include "tools/capture/draw_loop.h"
#include "tools/capture/hash_file.h"
#include "tools/capture/music.h"
#include "tools/capture/output_file.h"
#include "tools/capture/pipeline.h"
#include "tools/capture/progress.h"
#include "tools/capture/writer.h"
#include "tools/common/exit.h"
#include "tools/common/signals.h"
#include "tools/common/version.h"
#include "tools/view/view.h"

namespace {

// Ctrl-C, SIGTERM and SIGHUP: the first ends the capture after the frames in hand, a second at once;
// both still complete the file.
volatile sig_atomic_t stop_requests = 0;

void on_stop(int) {
  if (stop_requests < 2) stop_requests = stop_requests + 1;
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

// Everything that can be checked before the long start-up: the command line, the output's format
// and place. -1 to go on, else the exit code.
int check_command_line(int argc, char** argv, capture_options& o, capture_format& format, std::string& output,
                       std::string& hashes_path) {
  std::string error;
  if (!capture_parse_args(argc, argv, o, error)) return fail(error, tool_exit_usage);
  if (o.help) {
    fputs(capture_usage().c_str(), stdout);
    return tool_exit_done;
  }
  if (o.version) {
    tool_print_version("vyr-capture");
    return tool_exit_done;
  }
  if (!capture_format_for(o, format, error)) return fail(error, tool_exit_usage);
  output = absolute(o.output);
  hashes_path = o.hashes.empty() ? "" : absolute(o.hashes);
  if (!capture_output::check(output, o.png, o.force, error)) return fail(error, tool_exit_usage);
  if (!hashes_path.empty() && !writable_place(hashes_path, error)) return fail(error, tool_exit_usage);
  return -1;
}

// The demo's start-up in a hidden window, with the off-screen target. The capture takes the music
// from its file and plays nothing: the start-up's sound device is a silent one, whatever the machine
// has.
void start_demo() {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  view_window_request w;
  w.hidden = true;
  w.title = "vyr-capture";
  view_set_window_request(w);
  demo_startup(view_open_window);
  SOUNDDONE();
  if (!view_make_target()) end(tool_exit_failed);
}

// The music, the temporary output, the encoders and the hash file; ends the program when one fails.
// From here every stop completes the file.
void open_outputs(const capture_options& o, const capture_format& format, const std::string& output,
                  const std::string& hashes_path, capture_music& music, capture_writer& writer,
                  capture_hashes& hashes) {
  std::string error;
  if (!music.open(demo_music_file, o.from_ms, error)) end(fail(error, tool_exit_failed));
  tool_catch_signals(on_stop);
  if (!output_file.create(output, o.png, o.force, error)) end(fail(error, tool_exit_usage));
  if (!writer.open(output_file.temp(), format, o, music.rate(), music.channels(), error))
    end(fail(error, tool_exit_failed));
  if (!hashes_path.empty() && !hashes.open(hashes_path, error)) end(fail(error, tool_exit_usage));
}

// The pipeline's result made the file's end: the exit code, with one line for anything but a
// complete capture.
[[noreturn]] void conclude(const capture_pipeline::result& result, int64_t frames, capture_writer& writer,
                           capture_hashes& hashes, capture_progress& bar) {
  std::string error = result.error;
  const int64_t done = result.frames;
  if (result.how == capture_pipeline::outcome::lost) {
    bar.end_line();
    end(fail(error, tool_exit_failed));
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
    if (failed) end(fail(error, tool_exit_failed));
    end(fail("interrupted before the first frame; nothing was written", tool_exit_interrupted));
  }
  if (!writer.finish(error)) {
    bar.end_line();
    end(fail(error, tool_exit_failed));
  }
  if (!output_file.commit(error)) end(fail(error, tool_exit_failed));
  if (failed) {
    bar.end_line();
    end(fail(error + "; the file holds the " + std::to_string(done) + " frames before it", tool_exit_failed));
  }
  if (done < frames) {
    bar.end_line();
    fprintf(stderr, "vyr-capture: interrupted after %lld of %lld frames; the file holds those\n",
            static_cast<long long>(done), static_cast<long long>(frames));
    end(tool_exit_interrupted);
  }
  end(tool_exit_done);
}

}  // namespace

int main(int argc, char** argv) {
  capture_options o;
  capture_format format;
  std::string output, hashes_path;
  const int code = check_command_line(argc, argv, o, format, output, hashes_path);
  if (code >= 0) return code;
  start_demo();
  capture_music music;
  capture_writer writer;
  capture_hashes hashes;
  open_outputs(o, format, output, hashes_path, music, writer, hashes);
  capture_prepare_first_frame(o);
  const int64_t frames = capture_frame_count(o);
  capture_progress bar(frames);
  capture_pipeline pipeline(o, {&writer, &music, &hashes, &bar, &stop_requests}, 4);
  capture_draw_frames(o, pipeline, writer.takes_bgr(), stop_requests);
  if (stop_requests >= 2) pipeline.hurry();
  conclude(pipeline.finish(), frames, writer, hashes, bar);
}
