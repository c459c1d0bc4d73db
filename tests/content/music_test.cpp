// The music: decoded with vorbisfile, its kick drums must fall on the beat grids the sequence cuts to.
#include <math.h>
#include <vorbis/vorbisfile.h>

#include <complex>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "demo/sequence.h"
#include "support/kicks.h"

namespace {

struct Decoded {
  long rate = 0;
  int channels = 0;
  std::vector<float> mono;
};

Decoded decode(const char* path) {
  Decoded d;
  OggVorbis_File vf;
  if (ov_fopen(path, &vf) != 0) return d;
  vorbis_info* vi = ov_info(&vf, -1);
  d.rate = vi->rate;
  d.channels = vi->channels;
  for (;;) {
    float** pcm;
    int section;
    long n = ov_read_float(&vf, &pcm, 4096, &section);
    if (n <= 0) break;
    for (long i = 0; i < n; i++) {
      float s = 0;
      for (int c = 0; c < d.channels; c++) s += pcm[c][i];
      d.mono.push_back(s / d.channels);
    }
  }
  ov_clear(&vf);
  return d;
}

// In-place radix-2 FFT; A's size is a power of two.
void fft(std::vector<std::complex<double>>& a) {
  const size_t n = a.size();
  for (size_t i = 1, j = 0; i < n; i++) {
    size_t bit = n >> 1;
    for (; j & bit; bit >>= 1) j ^= bit;
    j ^= bit;
    if (i < j) std::swap(a[i], a[j]);
  }
  for (size_t len = 2; len <= n; len <<= 1) {
    const std::complex<double> step = std::polar(1.0, -2 * M_PI / len);
    for (size_t i = 0; i < n; i += len) {
      std::complex<double> w(1);
      for (size_t j = 0; j < len / 2; j++, w *= step) {
        const std::complex<double> u = a[i + j], v = a[i + j + len / 2] * w;
        a[i + j] = u + v;
        a[i + j + len / 2] = u - v;
      }
    }
  }
}

// What a four-bar phrase (64 sixteenths of 83.25 ms) from FROM_MS holds: per sixteenth, the level in dB
// of each semitone from A2 to G#6. Notes, chords and rhythm show in it; the noise of drums played
// again with other random samples moves it little.
std::vector<double> phrase_levels(const Decoded& d, double from_ms) {
  const int n = 4096;
  std::vector<double> levels;
  for (int s = 0; s < 64; s++) {
    const long i0 = lround((from_ms + s * 83.25) * d.rate / 1000.0);
    std::vector<std::complex<double>> a(n);
    for (int i = 0; i < n; i++)
      if (i0 + i < static_cast<long>(d.mono.size())) a[i] = d.mono[i0 + i] * (0.5 - 0.5 * cos(2 * M_PI * i / n));
    fft(a);
    for (int semitone = 0; semitone < 48; semitone++) {
      const double lo = 110 * pow(2, (semitone - 0.5) / 12), hi = 110 * pow(2, (semitone + 0.5) / 12);
      double e = 1e-12;
      for (long k = lround(lo * n / d.rate); k < lround(hi * n / d.rate); k++) e += std::norm(a[k]);
      levels.push_back(10 * log10(e));
    }
  }
  return levels;
}

TEST(Music, KicksFallOnTheThreeBeatGrids) {
  Decoded d = decode(demo_music_file);
  ASSERT_GT(d.rate, 0) << demo_music_file << " does not decode";
  double length_ms = d.mono.size() * 1000.0 / d.rate;
  EXPECT_GE(length_ms, 130000.0);

  // Every beat of every grid has its kick within 10 ms, and no kick sounds between the beats, nor in
  // the calm part under the credits.
  const std::vector<beat_grid> grids = sequence_beat_grids();
  for (const std::string& fault :
       kicks_off_the_beats(kick_onsets(d.mono, d.rate), 0, grids.front().start - 20, grids.back().end, 10.0))
    ADD_FAILURE() << fault;
}

}  // namespace

TEST(Music, NoFourBarPhraseRepeatsTheOneBefore) {
  Decoded d = decode(demo_music_file);
  ASSERT_GT(d.rate, 0) << demo_music_file << " does not decode";
  // Phrases of 16 beats from the start of each beat grid. A phrase played again with only its drum noise
  // drawn anew differs from the one before by about 2 to 3.5 dB on average; a changed progression,
  // arpeggio, bass line or lead by 9 dB and more.
  for (const beat_grid& g : sequence_beat_grids()) {
    std::vector<double> before;
    for (double t = g.start; t + 16 * demo_beat_length <= g.end; t += 16 * demo_beat_length) {
      std::vector<double> now = phrase_levels(d, t);
      if (!before.empty()) {
        double diff = 0;
        for (size_t i = 0; i < now.size(); i++) diff += fabs(now[i] - before[i]);
        EXPECT_GT(diff / now.size(), 6.0) << "the phrase at " << t << " ms sounds like the one before";
      }
      before = now;
    }
  }
}
