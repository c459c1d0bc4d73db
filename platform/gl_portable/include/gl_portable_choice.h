// Whether the platform draws through the portable GL: the platform setting VYR_GL=portable in the
// environment (unset or any other value: the system's own OpenGL).
#pragma once
#include <stdlib.h>
#include <string.h>

inline bool gl_portable_chosen() {
  const char* v = getenv("VYR_GL");
  return v && strcmp(v, "portable") == 0;
}
