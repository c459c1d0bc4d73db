// Looking for an audio output where there is none says nothing on standard error of its own: ALSA's
// library lines ("ALSA lib ... cannot find card") are not let through.
#include <gtest/gtest.h>
#include <stdlib.h>

#include "bass.h"
#include "support/vyr_test.h"

TEST(AudioDevice, AlsaWithoutACardLeavesNoLibraryLines) {
  // A card that no machine has, so that ALSA fails here and on a machine with sound alike.
  setenv("SDL_AUDIODRIVER", "alsa", 1);
  setenv("AUDIODEV", "hw:CARD=vyr_no_such_card", 1);
  StderrCapture capture;
  BOOL opened = BASS_Init(0, 44100, 2, nullptr);
  std::string err = capture.stop();
  if (opened) BASS_Free();
  unsetenv("AUDIODEV");
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  EXPECT_FALSE(opened);
  EXPECT_EQ(err.find("ALSA lib"), std::string::npos) << err;
}
