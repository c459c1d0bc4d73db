// The sound unit's music list: registration, playing, and what the end of the music does.
#include <set>

#include "Modules/Base/random.h"
#include "audio_fixtures.h"
#include "sound_unit_fixture.h"

namespace {

// A 0.25 s sine at FREQ as an Ogg Vorbis file in DIR; its path.
std::string ogg_file(const std::string& dir, const std::string& name, double freq) {
  Tone t;
  t.frames = 11025;
  t.freq = freq;
  write_bytes(dir + "/" + name, make_ogg(t));
  return dir + "/" + name;
}

}  // namespace

TEST_F(SoundUnit, RegistersAndPlaysEntries) {
  std::string dir = temp_dir();
  ASSERT_EQ(SOUNDINIT(0, nullptr), 0);
  std::string name = ogg_file(dir, "a.ogg", 440);
  EXPECT_EQ(MUSICADDFILE(name), 0);
  EXPECT_EQ(MUSICADDFILE(dir + "/broken.ogg"), 1);
  EXPECT_EQ(MUSICADDFILE(""), 2);
  EXPECT_EQ(MUSICLIST[0].FROMMEMORY, 0);
  EXPECT_EQ(MUSICLIST[0].ENTRYLENGTH, 0);
  ASSERT_NE(MUSICDATA(0), nullptr);
  EXPECT_STREQ(static_cast<char*>(MUSICDATA(0)), name.c_str());
  EXPECT_NE(MUSICDATA(0), static_cast<const void*>(name.c_str())) << "the entry owns a copy";
  EXPECT_EQ(MUSICDATA(2), nullptr) << "an empty name is nil";
  EXPECT_EQ(MUSICDATA(3), nullptr);
  EXPECT_EQ(MUSICDATA(-1), nullptr);

  ASSERT_TRUE(MUSICPLAY(0));
  uint32_t stream = MUSICSTREAM;
  EXPECT_NE(stream, 0u);
  EXPECT_EQ(CURRENTMUSIC, 0);
  EXPECT_EQ(BASS_ChannelIsActive(stream), (DWORD)BASS_ACTIVE_PLAYING);

  // Out of range: false, nothing changes.
  EXPECT_FALSE(MUSICPLAY(LASTMUSIC + 1));
  EXPECT_FALSE(MUSICPLAY(-1));
  EXPECT_EQ(MUSICSTREAM, stream);
  EXPECT_EQ(CURRENTMUSIC, 0);
  EXPECT_EQ(BASS_ChannelIsActive(stream), (DWORD)BASS_ACTIVE_PLAYING);

  // An entry the library cannot open: false, the sounding stream was stopped, CURRENTMUSIC kept.
  EXPECT_FALSE(MUSICPLAY(1));
  EXPECT_FALSE(MUSICPLAY(2));
  EXPECT_EQ(MUSICSTREAM, 0u);
  EXPECT_EQ(CURRENTMUSIC, 0);
  EXPECT_EQ(BASS_ChannelIsActive(stream), (DWORD)BASS_ACTIVE_STOPPED);

  // From memory.
  Tone t;
  t.frames = 4410;
  std::vector<uint8_t> ogg = make_ogg(t);
  // A negative length describes no block: refused, the list unchanged.
  EXPECT_EQ(MUSICADDMEMORY(ogg.data(), -1), -1);
  EXPECT_EQ(LASTMUSIC, 2);
  EXPECT_EQ(MUSICADDMEMORY(ogg.data(), (int32_t)ogg.size()), 3);
  EXPECT_EQ(MUSICLIST[3].FROMMEMORY, 1);
  EXPECT_EQ(MUSICDATA(3), ogg.data());
  EXPECT_TRUE(MUSICPLAY(3));
  EXPECT_EQ(CURRENTMUSIC, 3);
}

TEST_F(SoundUnit, ListHolds32EntriesAndClears) {
  ASSERT_EQ(SOUNDINIT(0, nullptr), 0);
  for (int i = 0; i < 32; i++) ASSERT_EQ(MUSICADDFILE("m" + std::to_string(i)), i);
  EXPECT_EQ(MUSICADDFILE("one too many"), -1);
  int block = 0;
  EXPECT_EQ(MUSICADDMEMORY(&block, 4), -1);
  EXPECT_EQ(LASTMUSIC, 31);
  EXPECT_STREQ(static_cast<char*>(MUSICDATA(31)), "m31");
  MUSICCLEAR();
  EXPECT_EQ(LASTMUSIC, -1);
  EXPECT_EQ(MUSICLIST[0].ENTRYDATA, nullptr);
  EXPECT_EQ(MUSICLIST[31].ENTRYDATA, nullptr);
  EXPECT_EQ(MUSICDATA(0), nullptr);
  EXPECT_EQ(MUSICADDFILE("again"), 0);
}

// Mode 1: at its end the music starts again, with no call but BASS_Update; the output holds the signal
// twice.
TEST_F(SoundUnit, Mode1RestartsTheMusicAtItsEnd) {
  std::string dir = temp_dir(), out = dir + "/out.raw";
  use_disk_output(out);
  ASSERT_EQ(SOUNDINIT(0, nullptr), 0);
  ASSERT_EQ(MUSICADDFILE(ogg_file(dir, "loop.ogg", 440)), 0);
  ASSERT_TRUE(MUSICPLAY(0));
  uint32_t first = MUSICSTREAM;
  // The end passes unnoticed until BASS_Update delivers it.
  while (BASS_ChannelIsActive(first) == BASS_ACTIVE_PLAYING) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  EXPECT_EQ(MUSICSTREAM, first);
  EXPECT_EQ(MUSICPOSITION(), 11025u * 4);
  ASSERT_TRUE(pump_until([&] { return MUSICSTREAM != first; }, 1.0));
  EXPECT_EQ(CURRENTMUSIC, 0);
  EXPECT_EQ(BASS_ChannelIsActive(MUSICSTREAM), (DWORD)BASS_ACTIVE_PLAYING);
  uint32_t second = MUSICSTREAM;
  ASSERT_TRUE(pump_until([&] { return MUSICSTREAM != second; }, 1.0));
  SOUNDDONE();

  std::vector<int16_t> pcm = read_output(out);
  std::vector<SoundRun> runs = sounding_runs(pcm);
  ASSERT_FALSE(runs.empty());
  size_t sounding = 0;
  for (const SoundRun& r : runs) {
    sounding += r.frames;
    EXPECT_NEAR(run_frequency(pcm, r, 0), 440.0, 15.0);
  }
  // Two whole plays (the pauses between them, a few milliseconds, may merge the runs), and the start of
  // a third that the device's release cut short.
  EXPECT_GE(sounding, 11025u * 2 - 200);
  EXPECT_LT(sounding, 11025u * 3 + 900);
}

// Mode 0 (and any value but 1 and 2): the music ends and stays silent; position and level follow it.
TEST_F(SoundUnit, OtherModesLeaveTheMusicSilent) {
  std::string dir = temp_dir();
  ASSERT_EQ(SOUNDINIT(0, nullptr), 0);
  ASSERT_EQ(MUSICADDFILE(ogg_file(dir, "once.ogg", 440)), 0);
  for (int32_t mode : {0, 3, -1}) {
    SCOPED_TRACE(mode);
    MUSICSETENDMODE(mode);
    EXPECT_EQ(ENDMODE, mode);
    ASSERT_TRUE(MUSICPLAY(0));
    uint32_t stream = MUSICSTREAM;
    uint32_t loudest = 0;
    pump_until([&] {
      loudest = std::max(loudest, MUSICLEVEL() & 0xFFFF);
      return BASS_ChannelIsActive(stream) != BASS_ACTIVE_PLAYING;
    }, 2.0);
    EXPECT_NEAR(loudest, 16384, 1500);
    pump_until([] { return false; }, 0.1);
    EXPECT_EQ(MUSICSTREAM, stream);
    EXPECT_EQ(BASS_ChannelIsActive(stream), (DWORD)BASS_ACTIVE_STOPPED);
    EXPECT_EQ(MUSICPOSITION(), 11025u * 4);
    EXPECT_EQ(MUSICLEVEL(), 0u);
  }
}

// Mode 2: the next entry is drawn from the program's generator and is never the current one.
TEST_F(SoundUnit, Mode2ChoosesAnotherEntry) {
  ASSERT_EQ(SOUNDINIT(0, nullptr), 0);
  std::vector<std::vector<uint8_t>> oggs;
  for (double freq : {330.0, 440.0, 550.0}) {
    Tone t;
    t.frames = 4410;
    t.freq = freq;
    oggs.push_back(make_ogg(t));
  }
  for (auto& o : oggs) MUSICADDMEMORY(o.data(), (int32_t)o.size());
  MUSICSETENDMODE(2);
  ASSERT_TRUE(MUSICPLAY(1));

  // One real end, delivered by BASS_Update.
  uint32_t first = MUSICSTREAM;
  ASSERT_TRUE(pump_until([&] { return MUSICSTREAM != first; }, 2.0));
  EXPECT_NE(CURRENTMUSIC, 1);

  // Many more: each next entry as the generator draws it, never the one before; all appear.
  std::set<int32_t> seen;
  for (int i = 0; i < 60; i++) {
    int32_t before = CURRENTMUSIC;
    std::mt19937 draw = base_random_gen;
    int32_t expected;
    do expected = (int32_t)(((uint64_t)draw() * 3) >> 32);
    while (expected == before);
    MUSICENDSYNC(0, 0, 0, 0);
    ASSERT_EQ(CURRENTMUSIC, expected);
    ASSERT_NE(CURRENTMUSIC, before);
    seen.insert(CURRENTMUSIC);
  }
  EXPECT_EQ(seen.size(), 3u);
}

// Mode 2 gives up when no other entry starts; with a single entry it plays that one again.
TEST_F(SoundUnit, Mode2StopsWhenNothingStarts) {
  std::string dir = temp_dir();
  ASSERT_EQ(SOUNDINIT(0, nullptr), 0);
  ASSERT_EQ(MUSICADDFILE(ogg_file(dir, "only.ogg", 440)), 0);
  MUSICSETENDMODE(2);
  ASSERT_TRUE(MUSICPLAY(0));
  uint32_t stream = MUSICSTREAM;
  MUSICENDSYNC(0, 0, 0, 0);
  EXPECT_EQ(CURRENTMUSIC, 0);
  EXPECT_NE(MUSICSTREAM, stream) << "the single entry again";

  MUSICADDFILE(dir + "/missing1.ogg");
  MUSICADDFILE(dir + "/missing2.ogg");
  MUSICENDSYNC(0, 0, 0, 0);  // returns: each of the others tried once
  EXPECT_EQ(CURRENTMUSIC, 0);
  EXPECT_EQ(MUSICSTREAM, 0u);
}
