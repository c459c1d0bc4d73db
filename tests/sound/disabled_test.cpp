// A sound unit that failed to start: everything but position, level and presets returns at once,
// without a library call. Each case runs in its own process, as the disabled state lasts for the
// process.
#include <limits.h>
#include <unistd.h>

#include "bass_layer.h"
#include "sound_unit_fixture.h"
#include "support/vyr_test.h"

// Run by SoundDisabled below in a child process; VYR_SOUND_EXPECT is SOUNDINIT's expected result.
TEST(SoundDisabledChild, DISABLED_Run) {
  const char* expect_text = getenv("VYR_SOUND_EXPECT");
  ASSERT_NE(expect_text, nullptr);
  int32_t expect = atoi(expect_text);
  DWORD before = bass_layer_call_count();
  EXPECT_EQ(SOUNDINIT(0, nullptr), expect);
  EXPECT_TRUE(SOUNDDISABLED);
  DWORD after_init = bass_layer_call_count();
  EXPECT_EQ(after_init - before, expect == 1 ? 1u : 2u) << "the version, then the device";

  int block = 0;
  EXPECT_EQ(MUSICADDFILE("data/dodir3.ogg"), -1);
  EXPECT_EQ(MUSICADDMEMORY(&block, 4), -1);
  EXPECT_FALSE(MUSICPLAY(0));
  EXPECT_EQ(MUSICDATA(0), nullptr);
  MUSICSETENDMODE(2);
  EXPECT_EQ(ENDMODE, 1);
  MUSICCLEAR();
  EXPECT_EQ(SAMPLELOAD("a.wav"), -1);
  SAMPLELOADDIR(".");
  EXPECT_EQ(LASTSAMPLE, -1);
  EXPECT_FALSE(SAMPLEPLAY(0));
  EXPECT_FALSE(SAMPLEPLAYNAME("a.wav"));
  SOUNDDONE();
  EXPECT_EQ(SOUNDINIT(0, nullptr), 2) << "disabled for good";
  EXPECT_EQ(bass_layer_call_count(), after_init) << "no library call";

  // These three do not look at the disabled flag.
  MUSICPOSITION();
  MUSICLEVEL();
  EAXPRESET(10);
  EXPECT_EQ(bass_layer_call_count(), after_init + 3);
  DWORD env = 0;
  BASS_GetEAXParameters(&env, nullptr, nullptr, nullptr);
  EXPECT_EQ(env, 10u);
  if (expect == 1) {
    EXPECT_EQ(BASS_GetVersion(), 0x00040001u) << "the other library was loaded";
  }
}

TEST(SoundDisabled, WrongLibraryVersionOrNoDevice) {
  char self[PATH_MAX] = {0};
  ASSERT_GT(readlink("/proc/self/exe", self, sizeof self - 1), 0);
  struct Case {
    const char* what;
    std::string env;
    int expect;
  };
  const Case cases[] = {
      {"library version 1.4", std::string("LD_LIBRARY_PATH=") + BASS_V14_DIR, 1},
      {"no audio device", "SDL_AUDIODRIVER=no-such-driver", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ChildResult r = run_child(self, {"--gtest_filter=SoundDisabledChild.DISABLED_Run", "--gtest_also_run_disabled_tests"},
                              "", {c.env, "VYR_SOUND_EXPECT=" + std::to_string(c.expect)});
    EXPECT_EQ(r.exit_code, 0) << r.output;
    EXPECT_NE(r.output.find("[  PASSED  ] 1 test"), std::string::npos) << r.output;
  }
}
