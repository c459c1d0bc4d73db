// The player's parts that do not need a window: its command line, and its clock, which keeps the
// demo's time and the music's position together through pauses and seeks.
#pragma once
#include <stdint.h>

#include <string>

struct play_options {
  bool fullscreen = false;
  int width = 800, height = 600;
  int32_t start_ms = 0;
  bool loop = false;
  bool mute = false;
  bool help = false;
  bool version = false;
};

// Fills OPTIONS from the arguments (ARGV[0] is the program). False with ERROR set to one line naming
// the argument and what is expected.
bool play_parse_args(int argc, const char* const* argv, play_options& options, std::string& error);
// The --help text: every option and the keys.
std::string play_usage();

// The demo's time while the player runs: the Base module's millisecond timer from a base time, frozen
// while paused.
int32_t play_time();
bool play_paused();
// Sets the demo's time and the music's position to TIME (clamped to the sequence); the particle pools
// start empty again, as at the start. The music keeps playing or pausing as it did.
void play_seek(int32_t time);
// Pauses or resumes the picture's time and the sound output together.
void play_pause(bool pause);
// Starts the music (unless MUTE) and the clock at TIME.
void play_start(int32_t time, bool mute);

// The music's position in milliseconds, read from the audio layer.
int32_t play_music_ms();
