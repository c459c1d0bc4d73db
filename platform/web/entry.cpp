// The page's program: the demo, or the page's frame mode, chosen by the page through the program's
// arguments (page.js):
//   (none)          the demo: the start-up (loading and the warm-up drawing) while the page loads, then
//                   a wait for the page's start button; on it the first frame is drawn and shown, and
//                   the music and the clock start with it. The frame loop and the shutdown are the
//                   demo's own.
//   --start MS      the same from MS milliseconds on (index.html?t=SECONDS), music moved to the same
//                   place, as vyr-play --start does.
//   --frame MS      only the frame at MS, drawn as vyr_shot draws it (the start-up, the frame prepared
//                   as every tool prepares a time, demo/prepare.h), shown, and the page told
//                   (document.title).
#include <emscripten/emscripten.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>

#include "Modules/Base/Base.h"
#include "Modules/GL/GL.h"
#include "demo/frame_loop.h"
#include "demo/prepare.h"
#include "demo/segments.h"
#include "demo/sequence.h"
#include "demo/startup.h"
#include "demo/window.h"
#include "sound/sound.h"

extern "C" double bass_web_ahead_ms(void);  // platform/audio/web/output.cpp

namespace {

int32_t start_offset = 0;  // where the sequence started, in ms

int32_t demo_clock() { return start_offset + SYS_TIMERGET(); }

void set_title(const char* text) {
  EM_ASM({ document.title = UTF8ToString($0); }, text);
}

int draw_frame(int32_t t) {
  demo_startup();
  demo_prepare_frame(t);
  DRAWSEGMENT(t);
  glFinish();
  FLIPANDPUMP();
  set_title("frame-ready");
  // The picture stays on the canvas: nothing more is drawn, and the program ends without tearing the
  // window down.
  SOUNDDONE();
  return 0;
}

// Tells the page that the start-up is done, then waits (through Asyncify) for its start button: 1 to
// play, 0 when the page gave up on this run (its WebGL context was lost, the page is left).
EM_ASYNC_JS(int, web_wait_start, (), {
  return await new Promise(function(resolve) {
    Module['vyrStart'] = resolve;
    if (Module['onReadyToStart']) Module['onReadyToStart']();
  });
});

[[noreturn]] void play_from(int32_t start) {
  // Everything that takes time happens before the start button is offered: loading, and the warm-up
  // drawing, after which the browser's GL has compiled the programs the sequence draws with.
  demo_startup();
  // The first frame prepared as every tool prepares a time (as vyr-play --start does), before the
  // button, so that the picture follows it at once; the canvas is cleared again, as after the warm-up.
  demo_prepare_frame(start);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  if (!web_wait_start()) {
    demo_shutdown();
    SYS_SYSEXIT(0);
  }
  // The first picture, shown before the clock starts, so that the clock and the music start with it.
  DRAWSEGMENT(start);
  DEMOQUIT = FLIPANDPUMP() != 0;
  MUSICPLAY(0);
  demo_music_seek(start);
  start_offset = start;
  SYS_TIMERRESET();
  // The demo's frame loop with the clock moved by the start.
  demo_frame_loop(start);
  demo_shutdown();
  SYS_SYSEXIT(0);
}

}  // namespace

extern "C" {

// For the page's test: the demo clock (WHAT 0) and the music's position as heard (1: what the audio
// layer has played out of the stream, less what is queued ahead of the listener), in ms; -1 without.
EMSCRIPTEN_KEEPALIVE double web_sync_report(int what) {
  if (what == 0) return demo_clock();
  if (!MUSICSTREAM) return -1;
  const int32_t pos = demo_music_ms();
  if (pos < 0) return -1;
  // The stream counts from the place it was moved to, so the position is already in sequence time.
  return pos - bass_web_ahead_ms();
}

}  // extern "C"

// The page checks the times of its links (page.js) before it passes them here.
int main(int argc, char** argv) {
  if (argc >= 3 && strcmp(argv[1], "--frame") == 0) return draw_frame(atoi(argv[2]));
  int32_t start = 0;
  if (argc >= 3 && strcmp(argv[1], "--start") == 0) start = std::min<int32_t>(std::max(0, atoi(argv[2])), demo_length);
  play_from(start);
}
