// ALSA's library writes its own error lines to standard error while SDL looks for an output ("ALSA lib
// confmisc.c: ... cannot find card '0'", eight of them on a machine without a sound card). The layer
// says for itself what it could not open; the library's lines are silenced by giving it an error handler
// that drops them. The library is the one SDL loads (by its run-time name); where it is missing there is
// nothing to silence.
#include <dlfcn.h>

#include "alsa_quiet.h"

namespace bass_layer {

namespace {

typedef void (*alsa_error_handler)(const char* file, int line, const char* function, int err, const char* fmt, ...);
typedef int (*alsa_set_error_handler)(alsa_error_handler handler);

void drop_alsa_error(const char*, int, const char*, int, const char*, ...) {}

}  // namespace

void quiet_alsa_errors() {
  static bool done = false;
  if (done) return;
  done = true;
  // Kept loaded for the life of the process, so the handler stays in force for SDL's later opens.
  void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
  if (!alsa) return;
  auto set = reinterpret_cast<alsa_set_error_handler>(dlsym(alsa, "snd_lib_error_set_handler"));
  if (set) set(drop_alsa_error);
}

}  // namespace bass_layer
