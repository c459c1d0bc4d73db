// The layer's entry points by name: what gl_portable_proc hands out.
#include <string.h>

#include "gl_portable.h"

extern "C" void* gl_portable_proc(const char* name) {
  if (!name) return nullptr;
  return nullptr;
}
