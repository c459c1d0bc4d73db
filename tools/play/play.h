// The player's parts that do not need a window: its command line, and its clock, which keeps the
// demo's time and the music's position together through pauses, seeks, steps, a range loop and a
// changed speed.
#pragma once
#include <stdint.h>

#include <string>

struct play_options {
  bool fullscreen = false;
  int width = 800, height = 600;
  int32_t start_ms = 0;
  bool loop = false;
  bool mute = false;
  int32_t range_in = -1, range_out = -1;  // --range, milliseconds; -1 when not given
  double speed = 1.0;
  bool watch = false;
  bool help = false;
  bool version = false;
};

// Fills OPTIONS from the arguments (ARGV[0] is the program). False with ERROR set to one line naming
// the argument and what is expected.
bool play_parse_args(int argc, const char* const* argv, play_options& options, std::string& error);
// The --help text: every option and the keys.
std::string play_usage();

// The speeds the player offers, slowest first; the music plays at speed 1 only.
constexpr double play_speeds[] = {0.25, 0.5, 1.0, 2.0};

// The demo's time while the player runs: the Base module's millisecond timer from a base time, at the
// player's speed, frozen while paused.
int32_t play_time();
bool play_paused();
// Sets the demo's time and the music's position to TIME (clamped to the sequence); the next picture is
// prepared for its time (play_take_seek). The music keeps playing or pausing as it did.
void play_seek(int32_t time);
// True once after each seek (the start, a key, a click, the range's loop): the next picture does not
// follow the one before on the clock.
bool play_take_seek();
// Pauses or resumes the picture's time and the sound output together.
void play_pause(bool pause);
// Starts the music (unless MUTE) and the clock at TIME, at speed 1, without a range.
void play_start(int32_t time, bool mute);
// Starts as the command line asks: at its start time, with its range and speed.
void play_begin(const play_options& options);

// Steps while paused (pausing first): FRAMES frames of 1/60 s onto the 60-per-second grid, or with BEAT
// FRAMES beats (demo_beat_length), forward or back by the sign. Stays inside the range when one is set, else inside
// 0 to the end of the sequence.
void play_step(int frames, bool beat);

// The speed: the clock runs SPEED demo milliseconds per timer millisecond. The music sounds only at
// speed 1; at any other it is silent, and it is put back at the clock's time when speed 1 returns.
void play_set_speed(double speed);
double play_speed();
// The next faster (DIRECTION > 0) or slower speed of play_speeds.
void play_change_speed(int direction);
// True when the music would sound but for the speed.
bool play_music_held();

// The range loop: playback that reaches the out point goes on at the in point, music included. An
// unset end is -1 (the start or the end of the sequence then). Setting one end at or past the other
// clears the other.
void play_set_range(int32_t in, int32_t out);
void play_set_in(int32_t time);
void play_set_out(int32_t time);
void play_clear_range();
int32_t play_range_in();
int32_t play_range_out();
bool play_has_range();

// Once per frame: at the out point of the range, or at the end of the sequence with LOOP, the clock
// and the music go back to the start of the range (0 without one), and LOOPED (when given) is set.
// True when the sequence has ended and the player should stop.
bool play_tick(bool loop, bool* looped = nullptr);

// After the music stream was created again: puts it at the clock's time and starts or stops the sound
// output as the clock's state asks.
void play_sync_music();

