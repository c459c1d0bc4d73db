// The player's keys.
#include "tools/play/keys.h"

#include <SDL.h>

#include "tools/play/play.h"

// Turns a key into calls on the player's clock, and into flags for what the caller must do itself,
// such as quitting or switching the screen. Seeks and steps also set moved; pause, speed and range
// keys do not, as they ask for no jump here.
play_key_effect play_key(int sym, bool shift) {
  play_key_effect e;
  // Assumed for every key; only the default case takes it back.
  e.handled = true;
  const int32_t now = play_time();
  switch (sym) {
    case SDLK_ESCAPE: case SDLK_q: e.quit = true; break;
    case SDLK_SPACE: play_pause(!play_paused()); break;
    case SDLK_LEFT: play_seek(now - 5000); e.moved = true; break;
    case SDLK_RIGHT: play_seek(now + 5000); e.moved = true; break;
    case SDLK_PAGEUP: play_seek(now - 20000); e.moved = true; break;
    case SDLK_PAGEDOWN: play_seek(now + 20000); e.moved = true; break;
    // With a range set, Home goes to its start instead of 0.
    case SDLK_HOME: play_seek(play_has_range() ? play_range_in() : 0); e.moved = true; break;
    case SDLK_f: e.fullscreen = true; break;
    case SDLK_t: e.timeline = true; break;
    case SDLK_LEFTBRACKET: play_set_in(now); break;
    case SDLK_RIGHTBRACKET: play_set_out(now); break;
    case SDLK_BACKSLASH: play_clear_range(); break;
    case SDLK_COMMA: play_step(-1, shift); e.moved = true; break;
    case SDLK_PERIOD: play_step(1, shift); e.moved = true; break;
    case SDLK_MINUS: case SDLK_KP_MINUS: play_change_speed(-1); break;
    case SDLK_EQUALS: case SDLK_PLUS: case SDLK_KP_PLUS: play_change_speed(1); break;
    default: e.handled = false; break;
  }
  return e;
}
