// Sound made for the tests and the analysis of the disk driver's output (see audio_fixtures.h).
#include "audio_fixtures.h"

#include <math.h>
#include <stdlib.h>
#include <string.h>

#include <fstream>

#include "content/ogg/ogg_writer.h"

namespace {

// Channel 0 takes amp[0] and any higher channel amp[1], so an index above 1 stays inside the
// two-element array. The phase is 0 at frame 0, so a tone starts from silence.
double sample_at(const Tone& t, int ch, size_t f) {
  return t.amp[ch < 2 ? ch : 1] * sin(2.0 * M_PI * t.freq * (double)f / t.rate);
}

// Appends the low byte first, as RIFF fields need whatever the host's byte order is.
void put_u32(std::vector<uint8_t>& v, uint32_t x) {
  for (int i = 0; i < 4; i++) v.push_back((uint8_t)(x >> (8 * i)));
}
void put_u16(std::vector<uint8_t>& v, uint16_t x) {
  v.push_back((uint8_t)x);
  v.push_back((uint8_t)(x >> 8));
}

}  // namespace

std::vector<uint8_t> make_ogg(const Tone& t) {
  content::OggFormat format;
  format.channels = t.channels;
  format.rate = t.rate;
  format.quality = 0.5f;
  return content::encode_ogg_vorbis(format, t.frames,
                                    [&t](int channel, size_t f) { return (float)sample_at(t, channel, f); });
}

std::vector<uint8_t> make_wav(const Tone& t) {
  std::vector<uint8_t> v;
  uint32_t data = (uint32_t)(t.frames * t.channels * 2);
  v.insert(v.end(), {'R', 'I', 'F', 'F'});
  // The RIFF size leaves out its own first 8 bytes: 4 for WAVE, 24 for the fmt chunk and 8 for the
  // data chunk's header make 36. For 4410 stereo frames data is 17640 and this field 17676.
  put_u32(v, 36 + data);
  v.insert(v.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  put_u32(v, 16);
  put_u16(v, 1);
  put_u16(v, (uint16_t)t.channels);
  put_u32(v, (uint32_t)t.rate);
  put_u32(v, (uint32_t)(t.rate * t.channels * 2));
  put_u16(v, (uint16_t)(t.channels * 2));
  put_u16(v, 16);
  v.insert(v.end(), {'d', 'a', 't', 'a'});
  put_u32(v, data);
  // Scaling by 32767 rather than 32768 keeps an amplitude of 1 within int16_t at both peaks. The
  // samples are interleaved, left before right.
  for (size_t f = 0; f < t.frames; f++)
    for (int c = 0; c < t.channels; c++) put_u16(v, (uint16_t)(int16_t)lrint(sample_at(t, c, f) * 32767.0));
  return v;
}

void write_bytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream f(path, std::ios::binary);
  f.write(reinterpret_cast<const char*>(bytes.data()), (std::streamsize)bytes.size());
}

std::string temp_dir() {
  // mkdtemp writes the chosen name over the X's, so the template must be a writable array and not
  // a literal.
  char tmpl[] = "/tmp/vyr_sound_XXXXXX";
  const char* d = mkdtemp(tmpl);
  return d ? d : "/tmp";
}

void use_disk_output(const std::string& file) {
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
}

std::vector<int16_t> read_output(const std::string& file) {
  std::ifstream f(file, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  // Only whole 4-byte frames count: 10 bytes give 4 samples, and the last 2 bytes are dropped.
  std::vector<int16_t> pcm(bytes.size() / 4 * 2);
  memcpy(pcm.data(), bytes.data(), pcm.size() * 2);
  return pcm;
}

std::vector<SoundRun> sounding_runs(const std::vector<int16_t>& pcm) {
  std::vector<SoundRun> runs;
  const size_t frames = pcm.size() / 2, join = 882;
  const int threshold = 512;
  size_t last_loud = 0;
  bool in_run = false;
  for (size_t f = 0; f < frames; f++) {
    bool loud = abs(pcm[2 * f]) > threshold || abs(pcm[2 * f + 1]) > threshold;
    if (!loud) continue;
    // A sine falls under the threshold around each zero crossing, so short quiet gaps must not end
    // a run. After a loud frame 1000, one at 1882 extends the run, while one at 1883 starts
    // another.
    if (in_run && f - last_loud <= join) {
      runs.back().frames = f - runs.back().start + 1;
    } else {
      runs.push_back({f, 1});
      in_run = true;
    }
    last_loud = f;
  }
  return runs;
}

double run_frequency(const std::vector<int16_t>& pcm, const SoundRun& r, int channel, int rate) {
  size_t crossings = 0;
  for (size_t f = r.start + 1; f < r.start + r.frames; f++) {
    int16_t a = pcm[2 * (f - 1) + channel], b = pcm[2 * f + channel];
    if ((a < 0) != (b < 0)) crossings++;
  }
  // Two crossings make one cycle: 264 crossings in 13230 frames at 44100 Hz give 132 * 44100 /
  // 13230 = 440 Hz.
  return r.frames ? crossings / 2.0 * rate / (double)r.frames : 0.0;
}

int run_peak(const std::vector<int16_t>& pcm, const SoundRun& r, int channel) {
  int peak = 0;
  for (size_t f = r.start; f < r.start + r.frames; f++) peak = std::max(peak, abs(pcm[2 * f + channel]));
  return peak;
}
