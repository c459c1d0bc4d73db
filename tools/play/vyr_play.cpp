// vyr-play: the demo in a window, with pausing, seeking, looping a range, stepping, a slower or faster
// clock, a timeline and reloading saved files. It starts through the demo's own start-up (in a window
// of its own), draws every frame with the demo's segment drawer into the 800x600 off-screen target and
// shows that scaled into the window; the player's own texts are drawn over it in the window only.
#include <signal.h>
#include <stdio.h>

#include <string>

#include "Modules/Base/Base.h"
#include "tools/common/exit.h"
#include "tools/common/signals.h"
#include "tools/common/version.h"
#include "tools/play/play.h"
#include "tools/play/run.h"

namespace {

volatile sig_atomic_t interrupted = 0;

// Ctrl-C, kill and a closed terminal end the player as the window's close does, with code 130.
void on_signal(int) { interrupted = 1; }

}  // namespace

int main(int argc, char** argv) {
  tool_catch_signals(on_signal);
  play_options o;
  std::string error;
  if (!play_parse_args(argc, argv, o, error)) {
    fprintf(stderr, "vyr-play: %s\n", error.c_str());
    return tool_exit_usage;
  }
  if (o.help) {
    fputs(play_usage().c_str(), stdout);
    return tool_exit_done;
  }
  if (o.version) {
    tool_print_version("vyr-play");
    return tool_exit_done;
  }
  std::string reason;
  if (!play_display_available(reason)) {
    fprintf(stderr,
            "vyr-play: needs a display to show its window (%s); without one, run it under Xvfb: "
            "scripts/virtual-display build/run/vyr-play\n",
            reason.c_str());
    return tool_exit_failed;
  }
  SYS_SYSEXIT(play_run(o, interrupted));
}
