// Shared set-up of the overlay tests: a GL context with the texture manager and the engine's
// frame-buffer and glow textures, a scratch directory, .ife text and small TGA images written there.
#pragma once
#include <stdint.h>

#include <string>

#include "ife/ife_type.h"

// A fresh directory under /tmp with an empty "Textures" folder; removed by the destructor.
class IfeDir {
 public:
  IfeDir();
  ~IfeDir();
  std::string file(const std::string& name) const { return path_ + "/" + name; }
  std::string texdir() const { return file("Textures"); }
  // Writes TEXT as the file NAME and returns its path.
  std::string write(const std::string& name, const std::string& text) const;
  // An uncompressed 32-bit TGA of W x H pixels in the colour RGBA, under Textures/.
  void write_tga(const std::string& name, int w, int h, const uint8_t rgba[4]) const;

 private:
  std::string path_;
};

// An 800 x 600 GL context, the texture loader started, an empty texture table, and the frame-buffer
// and glow textures made (once per process).
void start_overlays();

// The texture-manager slot holding the live texture NAME, or -1.
int32_t live_slot(int32_t name);

// The interface file with one layer IMAGE (blend BLEND) and the given key lines ("\n"-separated, each
// ending in "\n").
std::string one_layer(const std::string& image, int blend, int keycount, const std::string& keys);
