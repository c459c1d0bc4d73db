// Ogg Vorbis encoding of sound made by code (libvorbisenc): the demo's music and the sound that the
// tests play. Its own small library, so that the content generator and the tests share one writer.
#pragma once
#include <stddef.h>
#include <stdint.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace content {

// What the stream is: layout, variable-bit-rate quality (-0.1 to 1), the stream's serial number (fixed,
// so the same sound gives the same bytes on every build) and the comment tags.
struct OggFormat {
  int channels = 2;
  int rate = 44100;
  float quality = 0.5f;
  int serial = 1;
  std::vector<std::pair<std::string, std::string>> tags;
};

// Encodes FRAMES frames, SAMPLE(channel, frame) giving each value (-1 to 1), into the bytes of an Ogg
// Vorbis file; empty when the encoder does not take the format.
std::vector<uint8_t> encode_ogg_vorbis(const OggFormat& format, size_t frames,
                                       const std::function<float(int channel, size_t frame)>& sample);

}  // namespace content
