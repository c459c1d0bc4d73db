// The sound unit: the output device, a list of music entries played one at a time as a stream with a
// rule for what the end of the music does, and a bank of short samples with the environment presets.
// When the library has the wrong version or the device cannot be opened, the unit disables itself and
// later calls do nothing, so the program runs silent.
#pragma once
#include <stdint.h>

#include <string>

#include <windows.h>

// One registered piece of music.
struct MUSICENTRY {
  uint8_t FROMMEMORY;   // 1: ENTRYDATA is an encoded file in memory; 0: a file name
  void* ENTRYDATA;      // the entry's own zero-terminated copy of the name, or the caller's block
  int32_t ENTRYLENGTH;  // bytes of the memory block; 0 for a file
};

// One loaded sample.
struct SAMPLEENTRY {
  char* SAMPLENAME;       // the entry's own copy of the path it was loaded from; nil for an empty path
  uint32_t SAMPLEHANDLE;  // the library's handle; 0 when loading failed
};

const int32_t snd_music_count = 32;
const int32_t snd_sample_count = 128;

extern MUSICENTRY MUSICLIST[snd_music_count];
extern int32_t LASTMUSIC;     // last registered entry; -1: none
extern int32_t CURRENTMUSIC;  // entry being played
extern uint32_t MUSICSTREAM;  // the library's stream of the current music; 0: none
extern int32_t ENDMODE;       // end of music: 0 nothing, 1 the same again, 2 another at random
extern bool SOUNDDISABLED;    // start-up failed: every operation returns at once (but the three below)
extern SAMPLEENTRY SAMPLELIST[snd_sample_count];
extern int32_t LASTSAMPLE;  // last loaded sample; -1: none

// Opens DEVICE: 0 success, 1 wrong library version, 2 device not opened (both disable the unit).
int32_t SOUNDINIT(uint16_t DEVICE, HWND WINDOW);
// Stops the output and releases the device.
void SOUNDDONE();

// Registers a music file / an encoded file in memory (which must stay valid while it can play); the new
// entry's index, -1 when the list is full or the unit disabled.
int32_t MUSICADDFILE(const std::string& NAME);
int32_t MUSICADDMEMORY(void* ADDRESS, int32_t LENGTH);
// The entry's ENTRYDATA; nil for an index out of range or when disabled.
void* MUSICDATA(int32_t INDEX);
// Starts the entry as the current music, once, from its start.
bool MUSICPLAY(int32_t INDEX);
// The library's end-of-stream notification: applies ENDMODE. Its arguments are not used.
void CALLBACK MUSICENDSYNC(DWORD handle, DWORD channel, DWORD data, DWORD user);
// Position and level of MUSICSTREAM as the library gives them, unchecked (also when disabled).
uint32_t MUSICPOSITION();
uint32_t MUSICLEVEL();
// Forgets every entry.
void MUSICCLEAR();
void MUSICSETENDMODE(int32_t MODE);

// Loads a WAV sample; the new entry's index (also when the file cannot be loaded: handle 0), -1 when the
// bank is full or the unit disabled.
int32_t SAMPLELOAD(const char* PATH);
// Loads every "*.wav" of the directory, in the order the directory lists them.
void SAMPLELOADDIR(const char* DIRECTORY);
// Plays the sample from its start (a sounding one restarts); true when the library started it.
bool SAMPLEPLAY(int32_t INDEX);
// Plays the first sample whose file name equals NAME, letter case aside.
bool SAMPLEPLAYNAME(const char* NAME);
// Reverb environment PRESET (0 to 25); any other number switches the reverb off. Sent also when
// disabled.
void EAXPRESET(int16_t PRESET);

// The unit's own helper: a heap copy of TEXT that an entry owns (released with free); nil for an
// empty text.
char* snd_copy_text(const char* text);
