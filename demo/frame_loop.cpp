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

void DEMOLOOP() {
  while (!DEMOQUIT && DEMOTIME < demo_length) {
    // The music position is never consulted: the sequence follows the timer alone.
    DEMOTIME = SYS_TIMERGET();
    // Opt-in frame-time measurement (VYR_STATS=1); a no-op otherwise.
    demo_stats_frame(DEMOTIME);
    DRAWSEGMENT(DEMOTIME);
    BASS_Update();
    Sleep(0);
    DEMOQUIT = FLIPANDPUMP() != 0;
  }
}
