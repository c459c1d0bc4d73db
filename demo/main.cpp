// vyr: the program entry. Starts everything (demo_startup), starts the music and the clock, runs the
// frame loop and ends through the exit registry.
#include "Modules/Base/Base.h"
#include "demo/frame_loop.h"
#include "demo/frame_stats.h"
#include "demo/startup.h"
#include "demo/window.h"
#include "sound/sound.h"

int main() {
  demo_startup();
  demo_stats_begin();

  // The clock starts right after the music; from here on the time comes from the timer alone.
  MUSICPLAY(0);
  SYS_TIMERRESET();
  DEMOLOOP();
  // With VYR_STATS=1: frames, median, 99th percentile, largest frame and frames over budget per segment.
  demo_stats_report();

  // The sound stops, then the window, its context and the display mode go before the process ends (a
  // window closed by Escape or a close request is gone already): left to the exit handlers, a software
  // rasteriser's threads can deadlock while the display connection closes.
  demo_shutdown();
  SYS_SYSEXIT(0);
}
