// The scene textures (folder "textures"): surfaces, environment map, glows and particle sprites.
#pragma once
#include <string>

#include "content/textures/image.h"

namespace content {

// Writes every scene texture into DIR under the names the materials use. False on a write error.
bool write_scene_textures(const std::string& dir);

namespace tex {

// The picture of the scene texture file NAME ("concrete.jpg", ...), made once and kept; null for a name
// that is not a scene texture (the frame-buffer texture, for one).
const Image* scene_texture(const std::string& name);

}  // namespace tex
}  // namespace content
