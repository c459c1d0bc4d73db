// Reading an interface from its .ife file (the format is described in ife_type.h).
#pragma once
#include <stdint.h>

#include <string>

#include "ife/ife_type.h"

// Outcome of ife_load. A file that cannot be opened or read, ends early, or holds a count or blend mode
// that is not a decimal integer in range is unusable: the loader then names the file, the line and what
// was wrong, and leaves the interface record as it was.
struct ife_status {
  std::string file;  // the path as given; empty when the load succeeded
  int32_t line = 0;  // the line in the file (comments counted), 0 when none applies
  std::string what;  // what was wrong; empty when the load succeeded

  bool ok() const { return what.empty(); }
  // "FILE line N: WHAT" ("FILE: WHAT" without a line); empty when the load succeeded.
  std::string message() const;
};

// Reads the interface file PATH into INTERFACE. Each layer's image is requested from the texture
// manager as TEXDIR + "/" + IMAGEFILE in type 1; layers named "RT" and "GLOW" take the engine's
// frame-buffer texture (slot 0) and glow texture instead, so those must exist before the load. After
// each layer's texture step the wrap modes of the texture bound to GL_TEXTURE_2D are set to GL_CLAMP.
// Needs the current GL context. Loading into a record that holds an interface overwrites it without
// releasing the old one. On failure every block and texture request the load made is given back.
ife_status ife_load(ife_interface& INTERFACE, const std::string& PATH, const std::string& TEXDIR);

// The program's load of an interface it cannot run without: ife_load, and when that fails the log line
// "[ife] " + the failure's message, then the program's stop procedures and exit code 1.
void ife_load_or_exit(ife_interface& INTERFACE, const std::string& PATH, const std::string& TEXDIR);
