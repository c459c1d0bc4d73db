// vyr-play: the demo in a window, with pausing, seeking, looping a range, stepping, a slower or faster
// clock, a timeline and reloading saved files. It starts through the demo's own start-up (in a window
// of its own), draws every frame with the demo's segment drawer into the 800x600 off-screen target and
// shows that scaled into the window; the player's own texts are drawn over it in the window only.
#include <SDL.h>
#include <bass.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include "Modules/Base/Base.h"
#include "Modules/GL/GL.h"
#include "demo/frame_loop.h"
#include "demo/startup.h"
#include "sound/sound.h"
#include "tools/play/keys.h"
#include "tools/play/notes.h"
#include "tools/play/picture.h"
#include "tools/play/play.h"
#include "tools/play/reload.h"
#include "tools/play/timeline.h"
#include "tools/play/watch.h"
#include "tools/view/view.h"

#ifndef VYR_VERSION
#define VYR_VERSION "0"
#endif

namespace {

volatile sig_atomic_t interrupted = 0;

void on_signal(int) { interrupted = 1; }

// Ctrl-C, kill and a closed terminal end the player as the window's close does, with code 130.
void catch_signals() {
  struct sigaction sa;
  memset(&sa, 0, sizeof sa);
  sa.sa_handler = on_signal;
  sigemptyset(&sa.sa_mask);
  for (int s : {SIGINT, SIGTERM, SIGHUP}) sigaction(s, &sa, nullptr);
}

// A window someone can see needs a display; SDL would otherwise fall back to a driver that shows
// nothing, and the player would play to its end unseen. False with REASON when there is none.
bool display_available(std::string& reason) {
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    reason = SDL_GetError();
    return false;
  }
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver && (strcmp(driver, "offscreen") == 0 || strcmp(driver, "dummy") == 0)) {
    reason = std::string("SDL's video driver '") + driver + "' shows nothing";
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
  }
  return true;
}

// The drawing time of the sequence's frames and the rate of frames shown, over the last half second.
struct frame_meter {
  uint32_t window_start = 0;
  int frames = 0, drawn = 0;
  double draw_total = 0;
  double draw_ms = 0, fps = 0;

  // A frame of the sequence took MS to draw.
  void draw(double ms) {
    draw_total += ms;
    ++drawn;
  }
  // A frame was shown at NOW.
  void frame(uint32_t now) {
    ++frames;
    if (window_start == 0) window_start = now;
    if (now - window_start < 500) return;
    fps = frames * 1000.0 / (now - window_start);
    // A paused picture is not drawn again: the last drawing's time stays.
    if (drawn > 0) draw_ms = draw_total / drawn;
    frames = drawn = 0;
    draw_total = 0;
    window_start = now;
  }
};

// How many names of one kind of GL object are alive, asked of the GL (IS is glIsTexture or the like).
int count_gl_objects(const char* is_name) {
  using is_function = unsigned char (*)(unsigned int);
  auto is = reinterpret_cast<is_function>(SDL_GL_GetProcAddress(is_name));
  if (!is) return -1;
  int n = 0;
  for (unsigned int name = 1; name < 65536; ++name) n += is(name) ? 1 : 0;
  return n;
}

// One log line each time playback goes back to its start, with the GL objects alive: a long run shows
// whether anything grows from loop to loop.
void log_loop(int loops) {
  LOG("[play] loop " + std::to_string(loops) + " done: " + std::to_string(count_gl_objects("glIsTexture")) +
      " textures, " + std::to_string(count_gl_objects("glIsBufferARB")) + " buffer objects");
}

}  // namespace

int main(int argc, char** argv) {
  catch_signals();
  play_options o;
  std::string error;
  if (!play_parse_args(argc, argv, o, error)) {
    fprintf(stderr, "vyr-play: %s\n", error.c_str());
    return play_exit_usage;
  }
  if (o.help) {
    fputs(play_usage().c_str(), stdout);
    return play_exit_done;
  }
  if (o.version) {
    printf("vyr-play %s\n", VYR_VERSION);
    return play_exit_done;
  }
  std::string reason;
  if (!display_available(reason)) {
    fprintf(stderr,
            "vyr-play: needs a display to show its window (%s); without one, run it under Xvfb: "
            "scripts/virtual-display build/run/vyr-play\n",
            reason.c_str());
    return play_exit_failed;
  }

  view_window_request w;
  w.width = o.width;
  w.height = o.height;
  w.fullscreen = o.fullscreen;
  w.title = "vyr";
  view_set_window_request(w);
  demo_startup(view_open_window);
  if (!view_make_target()) SYS_SYSEXIT(play_exit_failed);

  // The start-up made the run tree the current directory.
  play_watch watch;
  if (o.watch && !watch.start(play_watched_folders, error)) {
    fprintf(stderr, "vyr-play: --watch: %s\n", error.c_str());
    demo_shutdown();
    view_close_window();
    SYS_SYSEXIT(play_exit_failed);
  }

  play_begin(o);

  play_notes notes;
  notes.key(static_cast<uint32_t>(SYS_TIMERGET()));
  bool quit = false, drawn = false, show_timeline = false;
  frame_meter meter;
  int loops = 0;
  while (!quit && !interrupted) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      if (e.type == SDL_QUIT) quit = true;
      if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE) quit = true;
      if (e.type == SDL_MOUSEBUTTONDOWN && e.button.button == SDL_BUTTON_LEFT && show_timeline) {
        // Mouse positions are in window units, the bar in drawable pixels: SDL's own two sizes give the
        // factor between them (above 1 on a high-density screen).
        SDL_Window* window = SDL_GetWindowFromID(e.button.windowID);
        int sdl_dw = 0, sdl_dh = 0, ww = 0, wh = 0, dw = 0, dh = 0;
        SDL_GL_GetDrawableSize(window, &sdl_dw, &sdl_dh);
        SDL_GetWindowSize(window, &ww, &wh);
        view_drawable_size(dw, dh);
        const int x = ww > 0 ? e.button.x * sdl_dw / ww : e.button.x;
        const int y = wh > 0 ? e.button.y * sdl_dh / wh : e.button.y;
        const view_rect bar = timeline_bar(dw, dh);
        if (y >= bar.y - 4 && y < bar.y + bar.h + 4) {
          play_seek(timeline_time_at(bar, x));
          drawn = false;
        }
      }
      if (e.type != SDL_KEYDOWN) continue;
      play_key_effect k = play_key(e.key.keysym.sym, (e.key.keysym.mod & KMOD_SHIFT) != 0);
      if (k.quit) quit = true;
      if (k.moved) drawn = false;
      if (k.fullscreen) view_toggle_fullscreen();
      if (k.timeline) show_timeline = !show_timeline;
      if (k.handled && !k.fullscreen && !k.timeline) notes.key(static_cast<uint32_t>(SYS_TIMERGET()));
    }
    if (quit || interrupted) break;

    if (o.watch) {
      for (const std::string& file : watch.poll(static_cast<uint32_t>(SYS_TIMERGET()))) {
        const reload_result r = reload_file(file);
        if (r == reload_result::unused) continue;
        if (r == reload_result::loaded) notes.reloaded(file, static_cast<uint32_t>(SYS_TIMERGET()));
        drawn = false;
      }
    }

    int32_t t = play_time();
    // A paused picture is drawn once and then only shown again.
    if (!play_paused() || !drawn) {
      const uint64_t begin = SDL_GetPerformanceCounter();
      play_draw(t);
      // With the timeline on, the drawing's time counts until the GL has finished it.
      if (show_timeline) glFinish();
      meter.draw(static_cast<double>(SDL_GetPerformanceCounter() - begin) * 1000.0 /
                 static_cast<double>(SDL_GetPerformanceFrequency()));
      drawn = true;
    }
    const uint32_t now = static_cast<uint32_t>(SYS_TIMERGET());
    meter.frame(now);
    const std::vector<std::string> failed = reload_messages();
    std::string line = notes.line(now, t, failed);
    view_overlay timeline;
    if (show_timeline) {
      timeline_state s;
      s.time = t;
      s.draw_ms = meter.draw_ms;
      s.fps = meter.fps;
      s.speed = play_speed();
      s.music_held = play_music_held();
      s.paused = play_paused();
      s.range = play_has_range();
      s.range_in = play_range_in();
      s.range_out = play_range_out();
      // The timeline shows the time; a failed load's message or a reload's note goes above it.
      s.warning = !failed.empty();
      s.message = s.warning ? failed.back() : notes.note(now);
      line.clear();
      timeline = [s](int ww, int wh, const view_rect&) { timeline_draw(ww, wh, s); };
    }
    view_present(line, timeline);
    BASS_Update();
    SDL_Delay(0);

    bool looped = false;
    if (play_tick(o.loop, &looped)) break;
    if (looped) log_loop(++loops);
  }

  demo_shutdown();
  view_close_window();
  SYS_SYSEXIT(interrupted ? play_exit_interrupted : play_exit_done);
}
