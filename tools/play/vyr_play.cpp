// vyr-play: the demo in a window, with pausing, seeking and looping. It starts through the demo's own
// start-up (in a window of its own), draws every frame with the demo's segment drawer into the 800x600
// off-screen target and shows that scaled into the window.
#include <SDL.h>
#include <bass.h>
#include <stdio.h>

#include <string>

#include "Modules/Base/Base.h"
#include "demo/frame_loop.h"
#include "demo/segment_values.h"
#include "demo/segments.h"
#include "demo/slots.h"
#include "demo/startup.h"
#include "sound/sound.h"
#include "tools/play/play.h"
#include "tools/view/view.h"

#ifndef VYR_VERSION
#define VYR_VERSION "0"
#endif

namespace {

// The line shown for a second after a seek or a pause: time and segment.
std::string status_line(int32_t t) {
  char buf[96];
  int segment = demo_segment_values_at(t < demo_length ? t : demo_length - 1, BEATOFFSETS).SEGMENT;
  snprintf(buf, sizeof buf, "%d:%02d.%d / 2:09  segment %d%s", t / 60000, t / 1000 % 60, t / 100 % 10, segment,
           play_paused() ? "  paused" : "");
  return buf;
}

}  // namespace

int main(int argc, char** argv) {
  play_options o;
  std::string error;
  if (!play_parse_args(argc, argv, o, error)) {
    fprintf(stderr, "vyr-play: %s\n", error.c_str());
    return 2;
  }
  if (o.help) {
    fputs(play_usage().c_str(), stdout);
    return 0;
  }
  if (o.version) {
    printf("vyr-play %s\n", VYR_VERSION);
    return 0;
  }

  view_window_request w;
  w.width = o.width;
  w.height = o.height;
  w.fullscreen = o.fullscreen;
  w.title = "vyr";
  view_set_window_request(w);
  demo_startup(view_open_window);
  if (!view_make_target()) SYS_SYSEXIT(1);

  play_start(o.start_ms, o.mute);
  uint32_t line_until = SYS_TIMERGET() + 1000;
  bool quit = false, drawn = false;
  while (!quit) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      if (e.type == SDL_QUIT) quit = true;
      if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE) quit = true;
      if (e.type != SDL_KEYDOWN) continue;
      int32_t now = play_time();
      bool shown = true;
      switch (e.key.keysym.sym) {
        case SDLK_ESCAPE: case SDLK_q: quit = true; break;
        case SDLK_SPACE: play_pause(!play_paused()); break;
        case SDLK_LEFT: play_seek(now - 5000); drawn = false; break;
        case SDLK_RIGHT: play_seek(now + 5000); drawn = false; break;
        case SDLK_PAGEUP: play_seek(now - 20000); drawn = false; break;
        case SDLK_PAGEDOWN: play_seek(now + 20000); drawn = false; break;
        case SDLK_HOME: play_seek(0); drawn = false; break;
        case SDLK_f: view_toggle_fullscreen(); shown = false; break;
        default: shown = false; break;
      }
      if (shown) line_until = SYS_TIMERGET() + 1000;
    }
    if (quit) break;

    int32_t t = play_time();
    // A paused picture is drawn once and then only shown again: every drawing moves the particles.
    if (!play_paused() || !drawn) {
      view_bind_target();
      DRAWSEGMENT(t);
      drawn = true;
    }
    bool line = static_cast<int32_t>(line_until - SYS_TIMERGET()) > 0;
    view_present(line ? status_line(t) : std::string());
    BASS_Update();
    SDL_Delay(0);

    // The first frame at or past the end is the last one, as in the demo, unless the player loops.
    if (t >= demo_length && !play_paused()) {
      if (!o.loop) break;
      play_seek(0);
      drawn = false;
    }
  }

  SOUNDDONE();
  view_close_window();
  SYS_SYSEXIT(0);
}
