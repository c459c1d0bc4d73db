// The exports of the Base services module (C linkage), as this implementation defines them.
#pragma once
#include <stddef.h>
#include <stdint.h>

#define BASE_EXPORT extern "C" __attribute__((visibility("default")))

// What the module tells about the processor; filled by SYS_BaseInit.
struct SYS_CPU_T {
  int32_t count;        // logical processors
  char vendor[64];
};
