// Sound made for the tests (Ogg Vorbis and WAV sines) and the analysis of what SDL's disk driver wrote.
#pragma once
#include <stdint.h>

#include <string>
#include <vector>

// A sine of FREQ Hz lasting FRAMES frames, with amplitude AMP[channel] (0 to 1) per channel.
struct Tone {
  int rate = 44100;
  int channels = 2;
  size_t frames = 44100;
  double freq = 440.0;
  double amp[2] = {0.5, 0.5};
};

// Encoded as Ogg Vorbis (the content's writer).
std::vector<uint8_t> make_ogg(const Tone& t);
// 16-bit PCM WAV.
std::vector<uint8_t> make_wav(const Tone& t);
void write_bytes(const std::string& path, const std::vector<uint8_t>& bytes);

// A fresh empty directory under /tmp.
std::string temp_dir();

// Routes the audio output into a file (SDL's disk driver) for the next device opened.
void use_disk_output(const std::string& file);

// 16-bit stereo frames as the disk driver wrote them.
std::vector<int16_t> read_output(const std::string& file);

// A stretch of output frames that sound (louder than 1/64 of full scale), silences shorter than 20 ms
// inside it joined.
struct SoundRun {
  size_t start = 0;
  size_t frames = 0;
};
std::vector<SoundRun> sounding_runs(const std::vector<int16_t>& pcm);

// Frequency (from zero crossings) and peak of one channel over a run.
double run_frequency(const std::vector<int16_t>& pcm, const SoundRun& r, int channel, int rate = 44100);
int run_peak(const std::vector<int16_t>& pcm, const SoundRun& r, int channel);

// Calls BASS_Update every few milliseconds until DONE() holds or SECONDS pass; DONE()'s last answer.
template <class F>
bool pump_until(F done, double seconds);

#include <chrono>
#include <thread>

#include "bass.h"

template <class F>
bool pump_until(F done, double seconds) {
  auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < end) {
    BASS_Update();
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return done();
}
