// The sound unit: device start-up and the music list (see sound.h).
#include "sound/sound.h"

#include <stdlib.h>
#include <string.h>

#include "Modules/Base/random.h"
#include "bass.h"

MUSICENTRY MUSICLIST[snd_music_count];
int32_t LASTMUSIC = -1;
int32_t CURRENTMUSIC = -1;
uint32_t MUSICSTREAM = 0;
int32_t ENDMODE = 1;
bool SOUNDDISABLED = false;

namespace {

const DWORD library_version = 0x00050001u;  // 1.5: low word 1, high word 5

}  // namespace

char* snd_copy_text(const char* text) {
  if (!text || !*text) return nullptr;
  size_t n = strlen(text) + 1;
  char* p = static_cast<char*>(malloc(n));
  if (p) memcpy(p, text, n);
  return p;
}

int32_t SOUNDINIT(uint16_t DEVICE, HWND WINDOW) {
  // A disabled unit stays disabled for the process; this reports the device as not opened.
  if (SOUNDDISABLED) return 2;
  memset(MUSICLIST, 0, sizeof MUSICLIST);
  memset(SAMPLELIST, 0, sizeof SAMPLELIST);
  if (BASS_GetVersion() != library_version) {
    SOUNDDISABLED = true;
    return 1;
  }
  if (!BASS_Init((int)(uint32_t)DEVICE, 44100, 2, WINDOW)) {
    SOUNDDISABLED = true;
    return 2;
  }
  BASS_Start();
  return 0;
}

void SOUNDDONE() {
  if (SOUNDDISABLED) return;
  BASS_Stop();
  BASS_Free();
}

int32_t MUSICADDFILE(const std::string& NAME) {
  // A full list refuses the entry rather than write past its end.
  if (SOUNDDISABLED || LASTMUSIC >= snd_music_count - 1) return -1;
  LASTMUSIC++;
  MUSICENTRY& e = MUSICLIST[LASTMUSIC];
  e.FROMMEMORY = 0;
  e.ENTRYLENGTH = 0;
  e.ENTRYDATA = snd_copy_text(NAME.c_str());
  return LASTMUSIC;
}

int32_t MUSICADDMEMORY(void* ADDRESS, int32_t LENGTH) {
  // A negative length describes no block: it is refused like a registration past the list's end.
  if (SOUNDDISABLED || LASTMUSIC >= snd_music_count - 1 || LENGTH < 0) return -1;
  LASTMUSIC++;
  MUSICENTRY& e = MUSICLIST[LASTMUSIC];
  e.FROMMEMORY = 1;
  e.ENTRYLENGTH = LENGTH;
  e.ENTRYDATA = ADDRESS;
  return LASTMUSIC;
}

void* MUSICDATA(int32_t INDEX) {
  if (SOUNDDISABLED || INDEX < 0 || INDEX > LASTMUSIC) return nullptr;
  return MUSICLIST[INDEX].ENTRYDATA;
}

bool MUSICPLAY(int32_t INDEX) {
  if (SOUNDDISABLED || INDEX < 0 || INDEX > LASTMUSIC) return false;
  // A stream still sounding is stopped and freed; one that has ended is left as it is.
  if ((int16_t)BASS_ChannelIsActive(MUSICSTREAM) > 0) {
    BASS_Stop();
    BASS_StreamFree(MUSICSTREAM);
  }
  BASS_Start();
  const MUSICENTRY& e = MUSICLIST[INDEX];
  MUSICSTREAM = BASS_StreamCreateFile(e.FROMMEMORY ? TRUE : FALSE, e.ENTRYDATA, 0, (DWORD)e.ENTRYLENGTH, 0);
  if (MUSICSTREAM == 0) return false;
  BASS_ChannelSetSync(MUSICSTREAM, BASS_SYNC_END, 0, MUSICENDSYNC, 0);
  BASS_StreamPlay(MUSICSTREAM, TRUE, 0);
  CURRENTMUSIC = INDEX;
  return true;
}

void CALLBACK MUSICENDSYNC(DWORD handle, DWORD channel, DWORD data, DWORD user) {
  switch (ENDMODE) {
    case 1:
      MUSICPLAY(CURRENTMUSIC);
      break;
    case 2: {
      if (LASTMUSIC < 0) break;
      // Another entry at random; one that cannot be started is not drawn again, and when none can be,
      // the music stays silent.
      int32_t left = 0;
      for (int32_t i = 0; i <= LASTMUSIC; i++)
        if (LASTMUSIC == 0 || i != CURRENTMUSIC) left++;
      uint32_t tried = 0;
      for (; left > 0; left--) {
        int32_t choice = CURRENTMUSIC;
        if (LASTMUSIC >= 1) {
          do choice = (int32_t)base_random_range((uint32_t)LASTMUSIC + 1);
          while (choice == CURRENTMUSIC || (tried >> choice & 1u));
        }
        if (MUSICPLAY(choice)) break;
        if (choice >= 0 && choice < snd_music_count) tried |= 1u << choice;
      }
      break;
    }
    default:  // 0 and any other value: the music stays silent
      break;
  }
}

uint32_t MUSICPOSITION() { return BASS_ChannelGetPosition(MUSICSTREAM); }

uint32_t MUSICLEVEL() { return BASS_ChannelGetLevel(MUSICSTREAM); }

void MUSICCLEAR() {
  if (SOUNDDISABLED) return;
  for (int32_t i = 0; i <= LASTMUSIC; i++) MUSICLIST[i].ENTRYDATA = nullptr;
  LASTMUSIC = -1;
}

void MUSICSETENDMODE(int32_t MODE) {
  if (!SOUNDDISABLED) ENDMODE = MODE;
}
