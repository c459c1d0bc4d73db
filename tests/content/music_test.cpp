// The music: decoded with vorbisfile, its kick drums must fall on the beat grids the sequence cuts to.
#include <math.h>
#include <vorbis/vorbisfile.h>

#include <vector>

#include <gtest/gtest.h>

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

TEST(Music, KicksFallOnTheThreeBeatGrids) {
  Decoded d = decode("data/dodir3.ogg");
  ASSERT_GT(d.rate, 0) << "data/dodir3.ogg does not decode";
  double length_ms = d.mono.size() * 1000.0 / d.rate;
  EXPECT_GE(length_ms, 130000.0);

  // Every beat of every grid has its kick within 10 ms, and no kick sounds between the beats, nor in
  // the calm part under the credits.
  for (const std::string& fault : kicks_off_the_beats(kick_onsets(d.mono, d.rate), 0, 10837 - 20, 127190, 10.0))
    ADD_FAILURE() << fault;
}

}  // namespace
