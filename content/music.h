// The demo's music track.
#pragma once
#include <string>

namespace content {

// Length of the track in milliseconds: the sequence runs 129 s, the ending chord rings a little longer.
const double kMusicLengthMs = 132000.0;

// Synthesizes the track and writes it to PATH as Ogg Vorbis (44.1 kHz stereo). False on a write error.
bool write_music(const std::string& path);

}  // namespace content
