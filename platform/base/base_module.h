// The exports of the Base services module (C linkage), as this implementation defines them.
#pragma once
#include <stddef.h>
#include <stdint.h>

#ifdef _WIN32
#define BASE_EXPORT extern "C" __declspec(dllexport)
#else
#define BASE_EXPORT extern "C" __attribute__((visibility("default")))
#endif

// What the module tells about the processor; filled by SYS_BaseInit.
struct SYS_CPU_T {
  int32_t count;        // logical processors
  char vendor[64];
};

// What each side (posix/, windows/) gives the shared code: the name of the environment variable that
// holds the user's home directory, and where a log text goes besides standard error.
const char* base_home_variable();
void base_debugger_log(const char* text);
