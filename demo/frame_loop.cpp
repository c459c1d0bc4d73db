// The frame loop.
#include "demo/frame_loop.h"

#include <bass.h>
#include <windows.h>

#include "Modules/Base/Base.h"
#include "demo/frame_stats.h"
#include "demo/segments.h"
#include "demo/window.h"

int32_t DEMOTIME = 0;
bool DEMOQUIT = false;

void DEMOLOOP() { demo_frame_loop(0); }

void demo_frame_loop(int32_t start) {
  while (!DEMOQUIT && DEMOTIME < demo_length) {
    // The music position is never consulted: the sequence follows the timer alone.
    DEMOTIME = start + SYS_TIMERGET();
    // Opt-in frame-time measurement (VYR_STATS=1); a no-op otherwise.
    demo_stats_frame(DEMOTIME);
    DRAWSEGMENT(DEMOTIME);
    BASS_Update();
    Sleep(0);
    DEMOQUIT = FLIPANDPUMP() != 0;
  }
}
