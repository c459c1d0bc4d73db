// Motion blur from sub-frames: the average of N pictures drawn over a frame's shutter time, taken in
// linear light. Light adds up on a camera's sensor while its shutter is open, so a bright thing that
// moves leaves a trail as bright as its light; averaging the sRGB-coded values instead would darken
// every moving highlight (the flashes, the particles). Where all N pictures agree, the average is that
// picture exactly, to the byte.
#pragma once
#include <stddef.h>
#include <stdint.h>

#include <vector>

class capture_motion_blur {
 public:
  explicit capture_motion_blur(size_t values);
  // Adds one sub-frame (VALUES bytes of sRGB-coded colour).
  void add(const uint8_t* picture);
  // The average of the sub-frames added since the last take, sRGB-coded again, into OUT.
  void take(uint8_t* out);

 private:
  std::vector<uint32_t> sum_;
  uint32_t count_ = 0;
};
