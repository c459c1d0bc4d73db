// The demo's scenes and camera paths, written with the engine's own scene writer.
#pragma once
#include <string>

namespace content {

// Writes gyar01, gyar01_cam, gyar02, robot, gyar03 and cam1 to cam8 (".qvx") into DIR.
bool write_scenes(const std::string& dir);

}  // namespace content
