// The audio library layer on its own: what comes out of the device, positions, levels, notifications,
// the sample limit and the device check.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <thread>

#include "audio_fixtures.h"
#include "bass.h"
#include "bass_layer.h"

namespace {

// One format for StreamPlaysItsSignalOnce. With channels at 1 only amp_left reaches the encoded
// data, and the test expects it on both sides of the output.
struct StreamCase {
  const char* what;
  bool ogg;
  bool memory;
  int rate;
  int channels;
  double amp_left, amp_right;
};

// GoogleTest finds this by argument lookup and prints the case's name instead of the struct's raw
// bytes.
void PrintTo(const StreamCase& c, std::ostream* os) { *os << c.what; }

class AudioLayer : public ::testing::TestWithParam<StreamCase> {
 protected:
  // Runs even when an ASSERT leaves the test early, so neither an open device nor the disk driver
  // setting reaches the next test.
  void TearDown() override {
    BASS_Free();
    setenv("SDL_AUDIODRIVER", "dummy", 1);
  }
};

int ended_calls = 0;
std::thread::id ended_thread;
// Records the calling thread, so that the test can tell a call made inside BASS_Update from one
// made on an audio thread. 77 is the user value given to BASS_ChannelSetSync.
void CALLBACK on_end(HSYNC, DWORD, DWORD data, DWORD user) {
  ended_calls++;
  ended_thread = std::this_thread::get_id();
  EXPECT_EQ(data, 0u);
  EXPECT_EQ(user, 77u);
}

}  // namespace

// A stream plays its signal once, at the output's rate, and reports its position, level and end.
TEST_P(AudioLayer, StreamPlaysItsSignalOnce) {
  const StreamCase& c = GetParam();
  std::string dir = temp_dir(), out = dir + "/out.raw";
  use_disk_output(out);
  Tone t;
  t.rate = c.rate;
  t.channels = c.channels;
  // Multiplying before dividing keeps the count exact: 13230 frames at 44100 Hz, 6615 at 22050 and
  // 14400 at 48000.
  t.frames = (size_t)c.rate * 3 / 10;  // 0.3 s
  t.amp[0] = c.amp_left;
  t.amp[1] = c.amp_right;
  std::vector<uint8_t> data = c.ogg ? make_ogg(t) : make_wav(t);
  ASSERT_FALSE(data.empty());
  write_bytes(dir + "/music.dat", data);

  ASSERT_EQ(BASS_GetVersion(), 0x00050001u);
  ASSERT_TRUE(BASS_Init(0, 44100, 2, nullptr));
  ASSERT_TRUE(BASS_Start());
  // The file case asks for MUSIC.DAT although music.dat was written, so it passes only if the
  // lookup ignores case.
  HSTREAM s = c.memory ? BASS_StreamCreateFile(TRUE, data.data(), 0, (DWORD)data.size(), 0)
                       : BASS_StreamCreateFile(FALSE, (dir + "/MUSIC.DAT").c_str(), 0, 0, 0);
  ASSERT_NE(s, 0u);
  ASSERT_NE(BASS_ChannelSetSync(s, BASS_SYNC_END, 0, on_end, 77), 0u);
  EXPECT_EQ(BASS_ChannelIsActive(s), (DWORD)BASS_ACTIVE_STOPPED);
  // The counter is shared by all the parameter cases, so each must clear it before playing.
  ended_calls = 0;
  ASSERT_TRUE(BASS_StreamPlay(s, TRUE, 0));
  EXPECT_EQ(BASS_ChannelIsActive(s), (DWORD)BASS_ACTIVE_PLAYING);

  // Levels while it plays: the peaks of each channel, left low and right high.
  DWORD left = 0, right = 0;
  // The loop must not call BASS_Update, or the end notification could arrive before the check that
  // it is still pending.
  while (BASS_ChannelIsActive(s) == BASS_ACTIVE_PLAYING) {
    DWORD level = BASS_ChannelGetLevel(s);
    left = std::max(left, level & 0xFFFF);
    right = std::max(right, level >> 16);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  EXPECT_NEAR(left, c.amp_left * 32768, 1500);
  EXPECT_NEAR(right, (c.channels == 1 ? c.amp_left : c.amp_right) * 32768, 1500);

  // At the end: the whole decoded data played, level 0, and the notification waits for BASS_Update.
  EXPECT_EQ(BASS_ChannelGetPosition(s), (DWORD)(t.frames * c.channels * 2));
  EXPECT_EQ(BASS_ChannelGetLevel(s), 0u);
  // Gives a notification sent from another thread time to show up, so that the count of 0 below
  // means something.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(ended_calls, 0);
  EXPECT_TRUE(BASS_Update());
  EXPECT_EQ(ended_calls, 1);
  EXPECT_EQ(ended_thread, std::this_thread::get_id());
  // A second update must not deliver the same end again.
  EXPECT_TRUE(BASS_Update());
  EXPECT_EQ(ended_calls, 1);
  // The device is closed before its output is read, so that nothing is still being written to the
  // file.
  BASS_Free();

  std::vector<int16_t> pcm = read_output(out);
  std::vector<SoundRun> runs = sounding_runs(pcm);
  ASSERT_EQ(runs.size(), 1u);
  // The length is in output frames, whatever the source rate: the 6615 frames of the 22050 Hz case
  // must come out as about 13230. The margin of 200 covers the quiet edges that sounding_runs
  // leaves out.
  EXPECT_NEAR((double)runs[0].frames, 44100 * 0.3, 200);
  // Shows that the rate was converted: 22050 Hz data played unconverted would read 880 Hz, and
  // 48000 Hz data about 404 Hz.
  EXPECT_NEAR(run_frequency(pcm, runs[0], 0), 440.0, 10.0);
  EXPECT_NEAR(run_peak(pcm, runs[0], 0), c.amp_left * 32768, 1500);
}

INSTANTIATE_TEST_SUITE_P(
    Formats, AudioLayer,
    ::testing::Values(StreamCase{"OggFileStereo", true, false, 44100, 2, 0.5, 0.25},
                      StreamCase{"OggMemoryMono22050", true, true, 22050, 1, 0.4, 0.4},
                      StreamCase{"WavMemoryStereo48000", false, true, 48000, 2, 0.3, 0.6}),
    [](const ::testing::TestParamInfo<StreamCase>& i) { return std::string(i.param.what); });

// What cannot be decoded or opened gives handle 0; so does everything before the device is open.
TEST(AudioLayerErrors, UndecodableDataGivesNoHandle) {
  std::string dir = temp_dir();
  Tone t;
  t.frames = 4410;
  std::vector<uint8_t> ogg = make_ogg(t), wav = make_wav(t);
  std::vector<uint8_t> junk(4000, 0x5A);
  write_bytes(dir + "/tone.wav", wav);
  // A directory with a sound file's name: the path exists, yet there is nothing to decode.
  mkdir((dir + "/folder.wav").c_str(), 0755);

  // This data is valid, so only the lack of an open device can explain the refusals here.
  EXPECT_EQ(BASS_StreamCreateFile(TRUE, ogg.data(), 0, (DWORD)ogg.size(), 0), 0u) << "no device yet";
  EXPECT_EQ(BASS_SampleLoad(FALSE, (dir + "/tone.wav").c_str(), 0, 0, 1, 0), 0u) << "no device yet";
  EXPECT_FALSE(BASS_Update());

  ASSERT_TRUE(BASS_Init(-1, 44100, 0, nullptr));
  EXPECT_FALSE(BASS_Init(0, 44100, 2, nullptr)) << "open already";
  EXPECT_EQ(BASS_StreamCreateFile(TRUE, junk.data(), 0, (DWORD)junk.size(), 0), 0u);
  // Only the first fiftieth of the file is offered.
  EXPECT_EQ(BASS_StreamCreateFile(TRUE, ogg.data(), 0, (DWORD)ogg.size() / 50, 0), 0u) << "headers cut";
  // A length of 0 is refused for memory, while for a file it is accepted, as the last
  // BASS_StreamCreateFile call of this test shows.
  EXPECT_EQ(BASS_StreamCreateFile(TRUE, ogg.data(), 0, 0, 0), 0u);
  EXPECT_EQ(BASS_StreamCreateFile(FALSE, (dir + "/missing.ogg").c_str(), 0, 0, 0), 0u);
  EXPECT_EQ(BASS_StreamCreateFile(FALSE, (dir + "/folder.wav").c_str(), 0, 0, 0), 0u);
  // An offset equal to the file's size leaves no bytes to read.
  EXPECT_EQ(BASS_StreamCreateFile(FALSE, (dir + "/tone.wav").c_str(), (DWORD)wav.size(), 0, 0), 0u);
  EXPECT_EQ(BASS_StreamCreateFile(FALSE, nullptr, 0, 0, 0), 0u);
  // The same kind of data opens as a stream in StreamPlaysItsSignalOnce; the sample loader does
  // not take it.
  EXPECT_EQ(BASS_SampleLoad(TRUE, ogg.data(), 0, (DWORD)ogg.size(), 1, 0), 0u) << "samples are WAV";
  // The header from make_wav is 44 bytes long, so 40 bytes end right after the data tag, before
  // its size.
  EXPECT_EQ(BASS_SampleLoad(TRUE, wav.data(), 0, 40, 1, 0), 0u) << "data cut";
  EXPECT_EQ(BASS_SampleLoad(FALSE, (dir + "/folder.wav").c_str(), 0, 0, 1, 0), 0u);
  EXPECT_EQ(BASS_SampleLoad(FALSE, (dir + "/tone.wav").c_str(), 0, 0, 0, 0), 0u) << "max 0";
  // The counterpart of the refusals above: the same file opens from offset 0, so neither the file
  // nor the device was the cause.
  EXPECT_NE(BASS_StreamCreateFile(FALSE, (dir + "/tone.wav").c_str(), 0, 0, 0), 0u);
  // Position and level report an unknown handle as -1, but the activity query answers "stopped",
  // which cannot be told from a silent channel.
  EXPECT_EQ(BASS_ChannelGetPosition(0), (DWORD)-1);
  EXPECT_EQ(BASS_ChannelGetLevel(0x10FFFFFF), (DWORD)-1);
  EXPECT_EQ(BASS_ChannelIsActive(0), (DWORD)BASS_ACTIVE_STOPPED);
  EXPECT_EQ(BASS_ChannelSetSync(0, BASS_SYNC_END, 0, on_end, 0), 0u);
  BASS_Free();
}

// A sample sounds at most MAX times at once; stopping it frees its playbacks.
TEST(AudioLayerSamples, LimitOfSimultaneousPlaybacks) {
  Tone t;
  // Two seconds, so that the first playbacks still sound while the limit is checked.
  t.frames = 44100 * 2;
  std::vector<uint8_t> wav = make_wav(t);
  ASSERT_TRUE(BASS_Init(0, 44100, 2, nullptr));
  BASS_Start();
  HSAMPLE s = BASS_SampleLoad(TRUE, wav.data(), 0, (DWORD)wav.size(), 2, 0);
  ASSERT_NE(s, 0u);
  EXPECT_EQ(BASS_ChannelIsActive(s), (DWORD)BASS_ACTIVE_STOPPED);
  HCHANNEL a = BASS_SamplePlay(s), b = BASS_SamplePlay(s);
  EXPECT_NE(a, 0u);
  EXPECT_NE(b, 0u);
  EXPECT_NE(a, b);
  // At the limit a new playback is refused; it does not take the place of an older one.
  EXPECT_EQ(BASS_SamplePlay(s), 0u) << "two sound already";
  // The sample's own handle reads as playing while its playbacks sound; each playback also has a
  // handle of its own.
  EXPECT_EQ(BASS_ChannelIsActive(s), (DWORD)BASS_ACTIVE_PLAYING);
  EXPECT_EQ(BASS_ChannelIsActive(a), (DWORD)BASS_ACTIVE_PLAYING);
  EXPECT_TRUE(BASS_SampleStop(s));
  EXPECT_EQ(BASS_ChannelIsActive(s), (DWORD)BASS_ACTIVE_STOPPED);
  EXPECT_EQ(BASS_ChannelIsActive(b), (DWORD)BASS_ACTIVE_STOPPED);
  // Would give 0, like the third play above, if the stop had not freed the places.
  EXPECT_NE(BASS_SamplePlay(s), 0u);
  EXPECT_EQ(BASS_SamplePlay(12345), 0u);
  EXPECT_FALSE(BASS_SampleStop(12345));
  BASS_Free();
}

// No audio device: the device does not open and nothing else works.
TEST(AudioLayerErrors, InitFailsWithoutAudioDevice) {
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  EXPECT_FALSE(BASS_Init(0, 44100, 2, nullptr));
  EXPECT_FALSE(BASS_Start());
  EXPECT_FALSE(BASS_Update());
  // A working driver is set again, so that the next two calls fail because of their arguments
  // alone.
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  EXPECT_FALSE(BASS_Init(5, 44100, 2, nullptr)) << "no fifth device";
  EXPECT_FALSE(BASS_Init(0, 1000, 2, nullptr)) << "rate out of range";
  // Opening still works after three failed attempts, so none of them left the device marked as
  // open.
  EXPECT_TRUE(BASS_Init(0, 44100, 2, nullptr));
  BASS_Free();
}

// An environment with a mix above 0 leaves a reverb tail after the dry sound; mix 0 leaves none.
TEST(AudioLayerReverb, EnvironmentAddsATail) {
  for (float mix : {0.0f, 0.5f}) {
    SCOPED_TRACE(mix);
    std::string dir = temp_dir(), out = dir + "/out.raw";
    use_disk_output(out);
    Tone t;
    t.frames = 4410;
    t.amp[0] = t.amp[1] = 0.8;
    std::vector<uint8_t> wav = make_wav(t);
    ASSERT_TRUE(BASS_Init(0, 44100, 2, nullptr));
    BASS_SetEAXParameters(7, mix, 3.961f, 0.5f);
    BASS_Start();
    HSAMPLE s = BASS_SampleLoad(TRUE, wav.data(), 0, (DWORD)wav.size(), 1, 0);
    ASSERT_NE(BASS_SamplePlay(s), 0u);
    // The sound lasts 100 ms; the rest of the wait lets the tail reach the file before the device
    // closes.
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    BASS_Free();
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::vector<SoundRun> runs = sounding_runs(read_output(out));
    ASSERT_FALSE(runs.empty());
    // Measured from the first loud frame to the last across all runs, since a fading tail may
    // break into several. With reverb the span must pass 13230 frames, three times the dry 4410.
    size_t span = runs.back().start + runs.back().frames - runs.front().start;
    if (mix == 0.0f) {
      EXPECT_NEAR((double)span, 4410.0, 100.0);
    }
    else EXPECT_GT(span, 4410u * 3);
  }
  // The last pass left the mix at 0.5; it goes back to 0 so that later tests do not inherit the
  // reverb.
  BASS_SetEAXParameters(-1, 0.0f, -1.0f, -1.0f);
}

// The position setter: a stream moved before it plays reads the new position at once and plays only
// the rest of its data; positions past the end and unknown handles are refused and change nothing.
TEST(AudioLayerPosition, SetPositionPlaysFromThere) {
  for (bool ogg : {true, false}) {
    SCOPED_TRACE(ogg ? "ogg" : "wav");
    std::string dir = temp_dir(), out = dir + "/out.raw";
    use_disk_output(out);
    Tone t;
    t.frames = 44100;  // 1 s
    std::vector<uint8_t> data = ogg ? make_ogg(t) : make_wav(t);
    ASSERT_TRUE(BASS_Init(0, 44100, 2, nullptr));
    ASSERT_TRUE(BASS_Start());
    HSTREAM s = BASS_StreamCreateFile(TRUE, data.data(), 0, (DWORD)data.size(), 0);
    ASSERT_NE(s, 0u);
    // Positions are bytes of 16-bit stereo, 4 to a frame: 123483 is asked for and 123480 is read
    // back.
    const DWORD at = 30870 * 4 + 3;  // 0.7 s and a part of a frame, which is dropped
    EXPECT_TRUE(BASS_ChannelSetPosition(s, at));
    EXPECT_EQ(BASS_ChannelGetPosition(s), 30870u * 4);
    // The data holds 44100 frames, so this lies one frame beyond the end.
    EXPECT_FALSE(BASS_ChannelSetPosition(s, 44101 * 4)) << "past the end";
    EXPECT_FALSE(BASS_ChannelSetPosition(s | 0xFFF, 0)) << "unknown handle";
    EXPECT_EQ(BASS_ChannelGetPosition(s), 30870u * 4);
    // FALSE plays on from the position just set, where StreamPlaysItsSignalOnce passes TRUE.
    ASSERT_TRUE(BASS_StreamPlay(s, FALSE, 0));
    ASSERT_TRUE(pump_until([&] { return BASS_ChannelIsActive(s) == BASS_ACTIVE_STOPPED; }, 10.0));
    // The position counts from the start of the data, not from where playing began: 176400 bytes,
    // although only 52920 were played.
    EXPECT_EQ(BASS_ChannelGetPosition(s), 44100u * 4);
    BASS_Free();
    std::vector<SoundRun> runs = sounding_runs(read_output(out));
    ASSERT_EQ(runs.size(), 1u);
    // What is left after frame 30870 is 44100 - 30870 = 13230 frames, or 0.3 s.
    EXPECT_NEAR((double)runs[0].frames, 44100 * 0.3, 200);
  }
  // A plain TEST has no TearDown here, so the driver setting is put back by hand.
  setenv("SDL_AUDIODRIVER", "dummy", 1);
}
