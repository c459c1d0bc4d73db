// The player's window and frames.
#include "tools/play/run.h"

#include <SDL.h>
#include <bass.h>
#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include "Modules/Base/Base.h"
#include "Modules/GL/GL.h"
#include "demo/startup.h"
#include "tools/common/exit.h"
#include "tools/play/keys.h"
#include "tools/play/notes.h"
#include "tools/play/picture.h"
#include "tools/play/reload.h"
#include "tools/play/timeline.h"
#include "tools/play/watch.h"
#include "tools/view/view.h"

namespace {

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

uint32_t timer_now() { return static_cast<uint32_t>(SYS_TIMERGET()); }

// What the frames share: the clock's picture is drawn (a paused one once), the texts over it.
struct player {
  play_notes notes;
  play_watch watch;
  frame_meter meter;
  bool quit = false, drawn = false, show_timeline = false;
  int loops = 0;

  // A click on the timeline's bar seeks there. Mouse positions are in window units, the bar in
  // drawable pixels: SDL's own two sizes give the factor between them (above 1 on a high-density
  // screen).
  void click(const SDL_MouseButtonEvent& b) {
    SDL_Window* window = SDL_GetWindowFromID(b.windowID);
    int sdl_dw = 0, sdl_dh = 0, ww = 0, wh = 0, dw = 0, dh = 0;
    SDL_GL_GetDrawableSize(window, &sdl_dw, &sdl_dh);
    SDL_GetWindowSize(window, &ww, &wh);
    view_drawable_size(dw, dh);
    const int x = ww > 0 ? b.x * sdl_dw / ww : b.x;
    const int y = wh > 0 ? b.y * sdl_dh / wh : b.y;
    const view_rect bar = timeline_bar(dw, dh);
    if (y >= bar.y - 4 && y < bar.y + bar.h + 4) {
      play_seek(timeline_time_at(bar, x));
      drawn = false;
    }
  }

  void events() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      if (e.type == SDL_QUIT) quit = true;
      if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE) quit = true;
      if (e.type == SDL_MOUSEBUTTONDOWN && e.button.button == SDL_BUTTON_LEFT && show_timeline) click(e.button);
      if (e.type != SDL_KEYDOWN) continue;
      play_key_effect k = play_key(e.key.keysym.sym, (e.key.keysym.mod & KMOD_SHIFT) != 0);
      if (k.quit) quit = true;
      if (k.moved) drawn = false;
      if (k.fullscreen) view_toggle_fullscreen();
      if (k.timeline) show_timeline = !show_timeline;
      if (k.handled && !k.fullscreen && !k.timeline) notes.key(timer_now());
    }
  }

  // Files saved since the last frame are loaded again.
  void reload_saved() {
    for (const std::string& file : watch.poll(timer_now())) {
      const reload_result r = reload_file(file);
      if (r == reload_result::unused) continue;
      if (r == reload_result::loaded) notes.reloaded(file, timer_now());
      drawn = false;
    }
  }

  // A paused picture is drawn once and then only shown again.
  void draw(int32_t t) {
    if (play_paused() && drawn) return;
    const uint64_t begin = SDL_GetPerformanceCounter();
    play_draw(t);
    // With the timeline on, the drawing's time counts until the GL has finished it.
    if (show_timeline) glFinish();
    meter.draw(static_cast<double>(SDL_GetPerformanceCounter() - begin) * 1000.0 /
               static_cast<double>(SDL_GetPerformanceFrequency()));
    drawn = true;
  }

  // The picture in the window with the status line or the timeline over it.
  void present(int32_t t) {
    const uint32_t now = timer_now();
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
  }
};

}  // namespace

bool play_display_available(std::string& reason) {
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

int play_run(const play_options& o, volatile sig_atomic_t& interrupted) {
  view_window_request w;
  w.width = o.width;
  w.height = o.height;
  w.fullscreen = o.fullscreen;
  w.title = "vyr";
  view_set_window_request(w);
  demo_startup(view_open_window);
  if (!view_make_target()) SYS_SYSEXIT(tool_exit_failed);

  // The start-up made the run tree the current directory.
  player p;
  std::string error;
  if (o.watch && !p.watch.start(play_watched_folders, error)) {
    fprintf(stderr, "vyr-play: --watch: %s\n", error.c_str());
    demo_shutdown();
    view_close_window();
    return tool_exit_failed;
  }

  play_begin(o);
  p.notes.key(timer_now());
  while (!p.quit && !interrupted) {
    p.events();
    if (p.quit || interrupted) break;
    if (o.watch) p.reload_saved();
    const int32_t t = play_time();
    p.draw(t);
    p.present(t);
    BASS_Update();
    SDL_Delay(0);

    bool looped = false;
    if (play_tick(o.loop, &looped)) break;
    if (looped) log_loop(++p.loops);
  }

  demo_shutdown();
  view_close_window();
  return interrupted ? tool_exit_interrupted : tool_exit_done;
}
