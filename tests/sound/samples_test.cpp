// The sound unit's sample bank and environment presets.
#include <sys/stat.h>

#include "audio_fixtures.h"
#include "bass_layer.h"
#include "sound_unit_fixture.h"

namespace {

// Writes WAV data whatever the extension in the path, with the same amplitude on both channels.
void write_tone(const std::string& path, double freq, size_t frames, double amp = 0.5) {
  Tone t;
  t.freq = freq;
  t.frames = frames;
  t.amp[0] = t.amp[1] = amp;
  write_bytes(path, make_wav(t));
}

}  // namespace

// A directory's WAV files load in name order; a name in capitals plays the matching one.
TEST_F(SoundUnit, LoadsADirectoryAndPlaysByName) {
  std::string dir = temp_dir(), out = dir + "/out.raw";
  mkdir((dir + "/Sounds").c_str(), 0755);
  write_tone(dir + "/Sounds/alpha.wav", 440, 4410);
  write_tone(dir + "/Sounds/Beta.WAV", 880, 13230);
  // The content is a valid WAV, so only the extension can keep this file out of the bank.
  write_tone(dir + "/Sounds/notes.txt", 440, 100);
  mkdir((dir + "/Sounds/folder.wav").c_str(), 0755);
  use_disk_output(out);
  ASSERT_EQ(SOUNDINIT(0, nullptr), 0);

  // Created as Sounds and asked for as SOUNDS, so the directory's name must be matched without
  // regard to case.
  SAMPLELOADDIR((dir + "/SOUNDS").c_str());
  // Index 2 is the third entry: alpha, Beta, folder. The order ignores case, as plain byte order
  // would put Beta first.
  ASSERT_EQ(LASTSAMPLE, 2);
  // The stored name holds the directory as the caller spelled it, two backslashes, and the file's
  // name as it is on disk.
  EXPECT_EQ(std::string(SAMPLELIST[1].SAMPLENAME), dir + "/SOUNDS\\\\Beta.WAV");
  EXPECT_NE(SAMPLELIST[0].SAMPLEHANDLE, 0u);
  EXPECT_NE(SAMPLELIST[1].SAMPLEHANDLE, 0u);
  EXPECT_EQ(SAMPLELIST[2].SAMPLEHANDLE, 0u) << "a directory keeps its index, with no handle";

  EXPECT_TRUE(SAMPLEPLAYNAME("BETA.WAV"));
  EXPECT_EQ(BASS_ChannelIsActive(SAMPLELIST[1].SAMPLEHANDLE), (DWORD)BASS_ACTIVE_PLAYING);
  EXPECT_EQ(BASS_ChannelIsActive(SAMPLELIST[0].SAMPLEHANDLE), (DWORD)BASS_ACTIVE_STOPPED);
  EXPECT_FALSE(SAMPLEPLAYNAME("gamma.wav"));
  EXPECT_FALSE(SAMPLEPLAYNAME("folder.wav")) << "found, but has no handle";
  EXPECT_FALSE(SAMPLEPLAY(LASTSAMPLE + 1));
  EXPECT_FALSE(SAMPLEPLAY(-1));
  // Beta lasts 0.3 s, so it ends by itself before SOUNDDONE.
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  SOUNDDONE();

  std::vector<int16_t> pcm = read_output(out);
  std::vector<SoundRun> runs = sounding_runs(pcm);
  // A single run shows that the refused plays made no sound; its length and pitch are those of
  // Beta, not of alpha (4410 frames, 440 Hz).
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_NEAR((double)runs[0].frames, 13230.0, 100.0);
  EXPECT_NEAR(run_frequency(pcm, runs[0], 0), 880.0, 15.0);
}

// A sample still sounding starts again from its beginning rather than sounding twice.
TEST_F(SoundUnit, PlayingASoundingSampleRestartsIt) {
  std::string dir = temp_dir(), out = dir + "/out.raw";
  write_tone(dir + "/long.wav", 440, 17640, 0.6);  // 0.4 s
  use_disk_output(out);
  ASSERT_EQ(SOUNDINIT(0, nullptr), 0);
  ASSERT_EQ(SAMPLELOAD((dir + "/long.wav").c_str()), 0);
  ASSERT_TRUE(SAMPLEPLAY(0));
  std::this_thread::sleep_for(std::chrono::milliseconds(150));
  ASSERT_TRUE(SAMPLEPLAY(0));
  std::this_thread::sleep_for(std::chrono::milliseconds(700));
  SOUNDDONE();

  std::vector<int16_t> pcm = read_output(out);
  std::vector<SoundRun> runs = sounding_runs(pcm);
  // One run also means that the restart left no silence longer than the 20 ms that sounding_runs
  // joins.
  ASSERT_EQ(runs.size(), 1u);
  // About 0.15 s of the first play and 0.4 s of the second make some 24255 frames. A second play
  // that was ignored would leave 17640, and one queued behind the first 35280, so the two bounds
  // rule out both.
  EXPECT_GT(runs[0].frames, 17640u + 4410u) << "the second play began before the first ended";
  EXPECT_LT(runs[0].frames, 17640u * 2);
  EXPECT_LE(run_peak(pcm, runs[0], 0), (int)(0.6 * 32768) + 200) << "never two at once";
}

TEST_F(SoundUnit, BankHolds128Samples) {
  ASSERT_EQ(SOUNDINIT(0, nullptr), 0);
  // None of these files exists, yet each load takes an index and keeps its name; only the handle
  // stays 0.
  for (int i = 0; i < 128; i++) ASSERT_EQ(SAMPLELOAD(("/nonexistent/s" + std::to_string(i) + ".wav").c_str()), i);
  EXPECT_EQ(SAMPLELOAD("/nonexistent/more.wav"), -1);
  EXPECT_EQ(LASTSAMPLE, 127);
  EXPECT_STREQ(SAMPLELIST[127].SAMPLENAME, "/nonexistent/s127.wav");
  EXPECT_EQ(SAMPLELIST[127].SAMPLEHANDLE, 0u);
  EXPECT_FALSE(SAMPLEPLAY(127)) << "failed to load";
}

// Presets 0 to 25 pass the table's values; any other number sets the mix to 0 and leaves the rest.
TEST_F(SoundUnit, EnvironmentPresets) {
  ASSERT_EQ(SOUNDINIT(0, nullptr), 0);
  struct Case {
    int16_t preset;
    DWORD env;
    float mix, decay, damp;
  };
  // The order of the rows matters, because a preset outside the table keeps what the row before it
  // set. After 18, preset 26 still reads environment 18, decay 1.499 and damp 0.5, with the mix at
  // 0. Preset 10 then sets new values for the last three rows, which include both ends of the
  // int16_t range.
  const Case cases[] = {
      {0, 0, 0.5f, 1.493f, 0.5f},      {10, 10, 0.5f, 10.0f, 0.3f},     {11, 11, 0.153f, 0.259f, 2.0f},
      {24, 24, 0.139f, 17.234f, 0.666f}, {25, 25, 0.486f, 7.563f, 0.806f}, {18, 18, 1.0f, 1.499f, 0.5f},
      {26, 18, 0.0f, 1.499f, 0.5f},    {10, 10, 0.5f, 10.0f, 0.3f},     {-1, 10, 0.0f, 10.0f, 0.3f},
      {32767, 10, 0.0f, 10.0f, 0.3f},  {-32768, 10, 0.0f, 10.0f, 0.3f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.preset);
    EAXPRESET(c.preset);
    DWORD env;
    float mix, decay, damp;
    BASS_GetEAXParameters(&env, &mix, &decay, &damp);
    EXPECT_EQ(env, c.env);
    EXPECT_FLOAT_EQ(mix, c.mix);
    EXPECT_FLOAT_EQ(decay, c.decay);
    EXPECT_FLOAT_EQ(damp, c.damp);
  }
}
