// The sound unit's sample bank and environment presets (see sound.h).
#include <stdlib.h>
#include <string.h>

#include <string>

#include "bass.h"
#include "sound/sound.h"

SAMPLEENTRY SAMPLELIST[snd_sample_count];
int32_t LASTSAMPLE = -1;

namespace {

// The file name part of PATH: after its last '/', ':' or '\'.
const char* file_part(const char* path) {
  if (!path) return "";
  const char* name = path;
  for (const char* p = path; *p; p++)
    if (*p == '/' || *p == ':' || *p == '\\') name = p + 1;
  return name;
}

// Equal texts, letters a to z compared without case.
bool same_name(const char* a, const char* b) {
  for (;; a++, b++) {
    unsigned char x = (unsigned char)*a, y = (unsigned char)*b;
    if (x >= 'A' && x <= 'Z') x += 32;
    if (y >= 'A' && y <= 'Z') y += 32;
    if (x != y) return false;
    if (x == 0) return true;
  }
}

// The standard environments 0 to 25: reverb mix, decay time (s), damping.
struct EaxPreset {
  float mix, decay, damp;
};
const EaxPreset eax_presets[26] = {
    {0.5f, 1.493f, 0.5f},     // generic
    {0.25f, 0.1f, 0.0f},      // padded cell
    {0.417f, 0.4f, 0.666f},   // room
    {0.653f, 1.499f, 0.166f}, // bathroom
    {0.208f, 0.478f, 0.0f},   // living room
    {0.5f, 2.309f, 0.888f},   // stone room
    {0.403f, 4.279f, 0.5f},   // auditorium
    {0.5f, 3.961f, 0.5f},     // concert hall
    {0.5f, 2.886f, 1.304f},   // cave
    {0.361f, 7.284f, 0.332f}, // arena
    {0.5f, 10.0f, 0.3f},      // hangar
    {0.153f, 0.259f, 2.0f},   // carpeted hallway
    {0.361f, 1.493f, 0.0f},   // hallway
    {0.444f, 2.697f, 0.638f}, // stone corridor
    {0.25f, 1.752f, 0.776f},  // alley
    {0.111f, 3.145f, 0.472f}, // forest
    {0.111f, 2.767f, 0.224f}, // city
    {0.194f, 7.841f, 0.472f}, // mountains
    {1.0f, 1.499f, 0.5f},     // quarry
    {0.097f, 2.767f, 0.224f}, // plain
    {0.208f, 1.652f, 1.5f},   // parking lot
    {0.652f, 2.886f, 0.25f},  // sewer pipe
    {1.0f, 1.499f, 0.0f},     // underwater
    {0.875f, 8.392f, 1.388f}, // drugged
    {0.139f, 17.234f, 0.666f},// dizzy
    {0.486f, 7.563f, 0.806f}, // psychotic
};

}  // namespace

int32_t SAMPLELOAD(const char* PATH) {
  // A full bank refuses the sample rather than write past its end.
  if (SOUNDDISABLED || LASTSAMPLE >= snd_sample_count - 1) return -1;
  LASTSAMPLE++;
  SAMPLEENTRY& e = SAMPLELIST[LASTSAMPLE];
  e.SAMPLENAME = snd_copy_text(PATH);
  e.SAMPLEHANDLE = BASS_SampleLoad(FALSE, PATH, 0, 0, 65535, 0);
  return LASTSAMPLE;
}

void SAMPLELOADDIR(const char* DIRECTORY) {
  if (SOUNDDISABLED) return;
  std::string dir = DIRECTORY ? DIRECTORY : "";
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA((dir + "\\*.wav").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return;
  do SAMPLELOAD((dir + "\\\\" + found.cFileName).c_str());
  while (FindNextFileA(search, &found));
  FindClose(search);
}

bool SAMPLEPLAY(int32_t INDEX) {
  if (SOUNDDISABLED || INDEX < 0 || INDEX > LASTSAMPLE) return false;
  DWORD handle = SAMPLELIST[INDEX].SAMPLEHANDLE;
  // A sounding sample starts again from its beginning instead of overlapping itself.
  if ((int16_t)BASS_ChannelIsActive(handle) > 0) BASS_SampleStop(handle);
  return BASS_SamplePlay(handle) != 0;
}

bool SAMPLEPLAYNAME(const char* NAME) {
  if (SOUNDDISABLED) return false;
  for (int32_t i = 0; i <= LASTSAMPLE; i++)
    if (same_name(file_part(SAMPLELIST[i].SAMPLENAME), NAME ? NAME : "")) return SAMPLEPLAY(i);
  return false;
}

void EAXPRESET(int16_t PRESET) {
  if (PRESET >= 0 && PRESET <= 25) {
    const EaxPreset& p = eax_presets[PRESET];
    BASS_SetEAXParameters(PRESET, p.mix, p.decay, p.damp);
  } else {
    // Reverb off: environment, decay and damping unchanged, mix 0.
    BASS_SetEAXParameters(-1, 0.0f, -1.0f, -1.0f);
  }
}
