// Queries of the audio library stand-in that the system itself never calls: for tests and tools that
// check what the system asked of the library.
#pragma once
#include "bass.h"

#ifdef __cplusplus
extern "C" {
#endif

// The environment values in force (after the "unchanged" rules of BASS_SetEAXParameters).
BASSDEF(BOOL) BASS_GetEAXParameters(DWORD* env, float* vol, float* decay, float* damp);
// How many calls of bass.h the process has made so far.
BASSDEF(DWORD) BASSLAYER_CallCount(void);

#ifdef __cplusplus
}
#endif
