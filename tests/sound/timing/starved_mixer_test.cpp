// The audio layer's timing on an output of its own that plays at the real-time rate (the layer built
// with platform/audio/realtime): a mixing thread that comes 300 ms late loses that time on the output,
// and the playing stream skips it instead of playing on 300 ms behind the clock.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "audio_fixtures.h"
#include "bass.h"

// The realtime output's hook: delays its next request for a block by MS milliseconds.
extern "C" BASSDEF(void) bass_layer_delay_mixer(DWORD ms);

namespace {

using steady = std::chrono::steady_clock;

double seconds_since(steady::time_point t0) { return std::chrono::duration<double>(steady::now() - t0).count(); }

// The output holds two blocks of 1024 frames: the stream's position runs up to that far ahead of what
// has been heard.
constexpr double buffer_seconds = 2048.0 / 44100.0;

}  // namespace

TEST(AudioTiming, StreamSkipsTheTimeAStarvedMixerLost) {
  Tone t;
  t.frames = 44100 * 8;
  std::vector<uint8_t> wav = make_wav(t);
  ASSERT_TRUE(BASS_Init(0, 44100, 2, nullptr));
  ASSERT_TRUE(BASS_Start());
  HSTREAM s = BASS_StreamCreateFile(TRUE, wav.data(), 0, (DWORD)wav.size(), 0);
  ASSERT_NE(s, 0u);
  const steady::time_point t0 = steady::now();
  ASSERT_TRUE(BASS_StreamPlay(s, TRUE, 0));
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  bass_layer_delay_mixer(300);
  std::this_thread::sleep_for(std::chrono::milliseconds(700));

  // A reading taken while the mixer is on time shows the position within one buffer of the time since
  // the stream started. On a loaded machine a reading can fall while the mixer is late by itself, so
  // readings are taken for a while; a stream that kept the 300 ms lag never comes close.
  double pos = 0, before = 0, after = 0;
  bool close = false;
  const steady::time_point give_up = steady::now() + std::chrono::seconds(4);
  while (!close && steady::now() < give_up) {
    before = seconds_since(t0);
    pos = BASS_ChannelGetPosition(s) / 4 / 44100.0;
    after = seconds_since(t0);
    close = pos >= before - buffer_seconds && pos <= after + buffer_seconds;
    if (!close) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_TRUE(close) << "position " << pos << " s at " << before << " to " << after << " s after the start";
  EXPECT_EQ(BASS_ChannelIsActive(s), (DWORD)BASS_ACTIVE_PLAYING);
  BASS_Free();
}
