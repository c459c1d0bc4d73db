// The music: decoded with vorbisfile, its kick drums must fall on the beat grids the sequence cuts to.
#include <math.h>
#include <vorbis/vorbisfile.h>

#include <vector>

#include <gtest/gtest.h>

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

// Kick onsets: the low band (two one-pole low-passes at 100 Hz) rises from quiet to loud. Returns the
// onset times in milliseconds: the first sample above 40 % of the track's low-band peak after at least
// 20 ms below 20 %.
std::vector<double> kick_onsets(const Decoded& d) {
  double a = 1.0 - exp(-2.0 * M_PI * 100.0 / d.rate);
  std::vector<float> env(d.mono.size());
  double y1 = 0, y2 = 0, peak = 0;
  for (size_t i = 0; i < d.mono.size(); i++) {
    y1 += a * (d.mono[i] - y1);
    y2 += a * (y1 - y2);
    env[i] = static_cast<float>(fabs(y2));
    peak = std::max(peak, fabs(y2));
  }
  std::vector<double> onsets;
  long quiet_needed = d.rate / 50, quiet = 0;
  for (size_t i = 0; i < env.size(); i++) {
    if (env[i] < 0.2 * peak) {
      quiet++;
    } else if (env[i] >= 0.4 * peak) {
      if (quiet >= quiet_needed) onsets.push_back(i * 1000.0 / d.rate);
      quiet = 0;
    }
  }
  return onsets;
}

TEST(Music, KicksFallOnTheThreeBeatGrids) {
  Decoded d = decode("data/dodir3.ogg");
  ASSERT_GT(d.rate, 0) << "data/dodir3.ogg does not decode";
  double length_ms = d.mono.size() * 1000.0 / d.rate;
  EXPECT_GE(length_ms, 130000.0);

  std::vector<double> onsets = kick_onsets(d);
  struct Grid {
    double start, end;
  } grids[] = {{10837, 26700}, {26700, 69700}, {90700, 127190}};
  std::vector<double> beats;
  for (const Grid& g : grids)
    for (double t = g.start; t < g.end; t += 333) beats.push_back(t);

  // every beat of every grid has its kick within 10 ms
  for (double t : beats) {
    bool found = false;
    for (double o : onsets) found = found || fabs(o - t) <= 10.0;
    EXPECT_TRUE(found) << "no kick at " << t << " ms";
  }
  // and no kick sounds between the beats, nor in the calm part under the credits
  for (double o : onsets) {
    if (o < 10837 - 20 || o >= 127190) continue;
    bool on_beat = false;
    for (double t : beats) on_beat = on_beat || fabs(o - t) <= 10.0;
    EXPECT_TRUE(on_beat) << "kick off the grid at " << o << " ms";
  }
}

}  // namespace
