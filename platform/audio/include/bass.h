// The audio library interface as the sound unit and the frame loop call it: device, file and memory
// streams with an end-of-stream notification, channel position and level, samples, and the environment
// reverb. Written from the library's published names and values (version 1.5); the stand-in in this
// folder implements exactly these calls on SDL2 audio.
#pragma once
#include <stdint.h>

#include <windows.h>

#ifdef __cplusplus
extern "C" {
#endif

#if defined(_WIN32) && defined(BASS_LAYER_BUILD)
#define BASSDEF(type) __declspec(dllexport) type WINAPI
#elif defined(_WIN32)
#define BASSDEF(type) __declspec(dllimport) type WINAPI
#else
#define BASSDEF(type) __attribute__((visibility("default"))) type WINAPI
#endif

typedef DWORD HSTREAM;   // a stream
typedef DWORD HSAMPLE;   // a loaded sample
typedef DWORD HCHANNEL;  // one playback of a sample
typedef DWORD HSYNC;     // a notification set on a channel

// Notification procedure: HANDLE is the notification, CHANNEL the channel it is set on, DATA 0 for the
// end of a stream, USER the value given to BASS_ChannelSetSync. Called on the thread that calls
// BASS_Update.
typedef void(CALLBACK SYNCPROC)(HSYNC handle, DWORD channel, DWORD data, DWORD user);

// Channel states returned by BASS_ChannelIsActive.
#define BASS_ACTIVE_STOPPED 0
#define BASS_ACTIVE_PLAYING 1

// Notification types of BASS_ChannelSetSync.
#define BASS_SYNC_END 2  // the stream has played to its end

// Version: low word 1 and high word 5 for version 1.5.
BASSDEF(DWORD) BASS_GetVersion(void);

// Opens output DEVICE (0 or -1: the default output, n >= 1: the n-th output the system lists) at FREQ Hz,
// 16-bit stereo. FLAGS and WIN are accepted and not used. False when there is no usable device or the
// device is open already.
BASSDEF(BOOL) BASS_Init(int device, DWORD freq, DWORD flags, HWND win);
// Resumes / pauses the output of every channel. False when no device is open.
BASSDEF(BOOL) BASS_Start(void);
BASSDEF(BOOL) BASS_Stop(void);
// Closes the device and frees every stream and sample.
BASSDEF(void) BASS_Free(void);
// Delivers the notifications that became due since the last call (on the calling thread). False when
// no device is open.
BASSDEF(BOOL) BASS_Update(void);

// A stream of an Ogg Vorbis or WAV file: from memory when MEM (FILE is the address, LENGTH bytes, the
// memory must stay valid while the stream exists), else from the file named FILE (from OFFSET, LENGTH
// bytes or 0 for the rest). 0 when the data cannot be decoded or no device is open.
BASSDEF(HSTREAM) BASS_StreamCreateFile(BOOL mem, const void* file, DWORD offset, DWORD length, DWORD flags);
// Starts (FLUSH: from the start) the stream; it plays once.
BASSDEF(BOOL) BASS_StreamPlay(HSTREAM handle, BOOL flush, DWORD flags);
BASSDEF(void) BASS_StreamFree(HSTREAM handle);

// BASS_ACTIVE_PLAYING while the stream, the sample (any playback of it) or the playback sounds.
BASSDEF(DWORD) BASS_ChannelIsActive(DWORD handle);
// Calls PROC when the stream reaches its end (TYPE BASS_SYNC_END, PARAM 0). 0 on failure.
BASSDEF(HSYNC) BASS_ChannelSetSync(DWORD handle, DWORD type, DWORD param, SYNCPROC* proc, DWORD user);
// Bytes of the channel's decoded data (in its own rate and channel count) played so far; -1 for an
// unknown handle.
BASSDEF(DWORD) BASS_ChannelGetPosition(DWORD handle);
// Peak level (0 to 32768) of the last output block: left in the low word, right in the high word;
// 0 when not playing, -1 for an unknown handle.
BASSDEF(DWORD) BASS_ChannelGetLevel(DWORD handle);

// Loads a WAV sample (from memory or a file, as BASS_StreamCreateFile) that can sound at most MAX times
// at once (1 to 65535). 0 when it cannot be loaded.
BASSDEF(HSAMPLE) BASS_SampleLoad(BOOL mem, const void* file, DWORD offset, DWORD length, DWORD max, DWORD flags);
// Starts a new playback of the sample; 0 when it cannot (unknown handle, MAX playbacks sounding).
BASSDEF(HCHANNEL) BASS_SamplePlay(HSAMPLE handle);
// Stops every playback of the sample.
BASSDEF(BOOL) BASS_SampleStop(HSAMPLE handle);

// The environment reverb: ENV (0 to 25), mix VOL (0 to 1), DECAY time in seconds (0.1 to 20) and
// DAMP (0 to 2). A negative ENV, DECAY or DAMP, or a negative VOL, leaves that value unchanged.
BASSDEF(BOOL) BASS_SetEAXParameters(int env, float vol, float decay, float damp);

#ifdef __cplusplus
}
#endif
