// The drawn frames read back from the GL without waiting for them: each read goes into one of a ring
// of pixel buffer objects and is collected a few frames later, when the GL has long finished it, so
// the drawing of the next frames is not stalled by the read. Without pixel buffer objects the reads
// are plain ones.
#pragma once
#include <stdint.h>

#include <vector>

class capture_readback {
 public:
  // RING buffers for the off-screen target's 800x600 pixels (the GL context current), read red first,
  // or with BGR blue first.
  explicit capture_readback(int ring, bool bgr = false);
  ~capture_readback();
  int ring() const { return static_cast<int>(slots_.size()); }
  // Starts reading the target into SLOT.
  void start(int slot);
  // The pixels of SLOT's read: 800x600, three bytes each, top row first.
  void finish(int slot, uint8_t* pixels);

 private:
  std::vector<unsigned> slots_;  // buffer names; 0: a plain read
  std::vector<uint8_t> plain_;
  unsigned format_;  // GL_RGB or GL_BGR
};
