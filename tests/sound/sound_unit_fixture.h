// Fresh sound unit state for each test of the unit (the unit keeps its lists for the process).
#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>

#include "bass.h"
#include "sound/sound.h"

class SoundUnit : public ::testing::Test {
 protected:
  void SetUp() override {
    LASTMUSIC = -1;
    CURRENTMUSIC = -1;
    MUSICSTREAM = 0;
    ENDMODE = 1;
    LASTSAMPLE = -1;
    SOUNDDISABLED = false;
  }
  void TearDown() override {
    SOUNDDONE();
    setenv("SDL_AUDIODRIVER", "dummy", 1);
  }
};
