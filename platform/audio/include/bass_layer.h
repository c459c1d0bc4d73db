// Calls of the audio library stand-in that the system itself never makes: queries for tests and tools
// that check what the system asked of the library, and the stream position setter of the player.
#pragma once
#include "bass.h"

#ifdef __cplusplus
extern "C" {
#endif

// The environment values in force (after the "unchanged" rules of BASS_SetEAXParameters).
BASSDEF(BOOL) BASS_GetEAXParameters(DWORD* env, float* vol, float* decay, float* damp);
// Moves stream HANDLE to byte POS of its decoded data (the unit of BASS_ChannelGetPosition; rounded
// down to a whole frame). A playing stream goes on from there at once, a stopped one starts there when
// played without a flush; an end notification not yet delivered is dropped. False for an unknown
// handle, a sample playback, or a position past the end of the data.
BASSDEF(BOOL) BASS_ChannelSetPosition(DWORD handle, DWORD pos);
// How many calls of bass.h the process has made so far.
BASSDEF(DWORD) bass_layer_call_count(void);

#ifdef __cplusplus
}
#endif
