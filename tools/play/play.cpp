// The player's clock.
#include "tools/play/play.h"

#include <bass.h>
#include <bass_layer.h>

#include <stdlib.h>
#include <string.h>

#include "Modules/Base/Base.h"
#include "demo/sequence.h"
#include "sound/sound.h"
#include "tools/view/view.h"

namespace {

int32_t base_time = 0;     // demo time at ANCHOR
uint32_t anchor = 0;       // the timer's value when BASE_TIME held
bool paused = false;
bool muted = false;        // --mute: the music is never started
double speed = 1.0;        // demo milliseconds per timer millisecond
bool output_on = false;    // the sound output runs
int32_t range_in = -1, range_out = -1;
bool seeked = false;       // a seek since the last picture

uint32_t timer_now() { return static_cast<uint32_t>(SYS_TIMERGET()); }

// The music sounds while the clock runs at its own speed.
bool audible() { return !muted && !paused && speed == 1.0; }

// Starts or stops the sound output as the clock's state asks; music that starts again is first put
// at the clock's time (it stood still while the clock ran at another speed).
void apply_output() {
  if (muted) return;
  bool want = audible();
  if (want == output_on) return;
  if (want) {
    demo_music_seek(play_time());
    BASS_Start();
  } else {
    BASS_Stop();
  }
  output_on = want;
}

}  // namespace

int32_t play_time() {
  if (paused) return base_time;
  double elapsed = static_cast<double>(static_cast<uint32_t>(timer_now() - anchor)) * speed;
  return base_time + static_cast<int32_t>(elapsed);
}

bool play_paused() { return paused; }

void play_seek(int32_t time) {
  if (time < 0) time = 0;
  if (time > demo_length) time = demo_length;
  if (!muted && MUSICSTREAM) {
    // Music that has played to its end is started again before it is moved.
    if (BASS_ChannelIsActive(MUSICSTREAM) != BASS_ACTIVE_PLAYING) {
      MUSICPLAY(CURRENTMUSIC < 0 ? 0 : CURRENTMUSIC);
      // Starting a stream resumes the output.
      if (!audible()) {
        BASS_Stop();
        output_on = false;
      } else {
        output_on = true;
      }
    }
    demo_music_seek(time);
  }
  base_time = time;
  anchor = timer_now();
  seeked = true;
}

bool play_take_seek() {
  const bool was = seeked;
  seeked = false;
  return was;
}

void play_pause(bool pause) {
  if (pause == paused) return;
  if (pause) {
    base_time = play_time();
    paused = true;
  } else {
    anchor = timer_now();
    paused = false;
  }
  apply_output();
}

void play_start(int32_t time, bool mute) {
  muted = mute;
  paused = false;
  speed = 1.0;
  range_in = range_out = -1;
  output_on = !mute;
  if (!mute) MUSICPLAY(0);
  play_seek(time);
}

void play_begin(const play_options& o) {
  play_start(o.start_ms, o.mute);
  if (o.range_in >= 0) play_set_range(o.range_in, o.range_out);
  if (o.speed != 1.0) play_set_speed(o.speed);
}

void play_step(int frames, bool beat) {
  play_pause(true);
  int32_t t = play_time();
  if (beat) {
    t += frames * demo_beat_length;
  } else {
    // Frames of the 60-per-second grid, each at its time rounded to the millisecond: the first one
    // strictly past T in the step's direction, then whole frames on from it.
    auto at = [](int64_t f) { return static_cast<int32_t>((f * 1000 + 30) / 60); };
    int64_t f = static_cast<int64_t>(t) * 60 / 1000;
    if (frames > 0) {
      while (at(f) <= t) ++f;
      f += frames - 1;
    } else if (frames < 0) {
      ++f;
      while (f > 0 && at(f) >= t) --f;
      f += frames + 1;
    }
    if (f < 0) f = 0;
    if (frames != 0) t = at(f);
  }
  int32_t low = play_has_range() ? play_range_in() : 0;
  int32_t high = play_has_range() ? play_range_out() : demo_length;
  if (t < low) t = low;
  if (t > high) t = high;
  play_seek(t);
}

void play_set_speed(double s) {
  if (s <= 0) return;
  base_time = play_time();
  anchor = timer_now();
  speed = s;
  apply_output();
}

double play_speed() { return speed; }

void play_change_speed(int direction) {
  const int count = static_cast<int>(sizeof play_speeds / sizeof play_speeds[0]);
  int i = 0;
  while (i < count - 1 && play_speeds[i] < speed) ++i;
  if (direction > 0 && play_speeds[i] <= speed && i < count - 1) ++i;
  if (direction < 0 && i > 0) --i;
  play_set_speed(play_speeds[i]);
}

bool play_music_held() { return !muted && !paused && speed != 1.0; }

void play_set_range(int32_t in, int32_t out) {
  range_in = in;
  range_out = out;
}

void play_set_in(int32_t time) {
  range_in = time;
  if (range_out >= 0 && range_out <= range_in) range_out = -1;
}

void play_set_out(int32_t time) {
  range_out = time;
  if (range_in >= 0 && range_in >= range_out) range_in = -1;
  // An out point at 0 leaves nothing to play.
  if (range_out <= 0) range_out = -1;
}

void play_clear_range() { range_in = range_out = -1; }
int32_t play_range_in() { return range_in >= 0 ? range_in : 0; }
int32_t play_range_out() { return range_out >= 0 ? range_out : demo_length; }
bool play_has_range() { return range_in >= 0 || range_out >= 0; }

bool play_tick(bool loop, bool* looped) {
  if (looped) *looped = false;
  if (paused) return false;
  int32_t t = play_time();
  if (play_has_range()) {
    if (t < play_range_out()) return false;
    play_seek(play_range_in());
    if (looped) *looped = true;
    return false;
  }
  // The first frame at or past the end is the last one, as in the demo, unless the player loops.
  if (t < demo_length) return false;
  if (!loop) return true;
  play_seek(0);
  if (looped) *looped = true;
  return false;
}

void play_sync_music() {
  if (muted) return;
  demo_music_seek(play_time());
  output_on = audible();
  if (output_on) BASS_Start();
  else BASS_Stop();
}
