// The demo's images: scene textures (folder "textures") and overlay images (folder "Textures").
#pragma once
#include <string>

namespace content {

// Writes the scene textures, environment maps and particle textures into DIR. False on a write error.
bool write_scene_textures(const std::string& dir);

// Writes the overlay images (titles, credits, backgrounds, "feher.tga") into DIR.
bool write_overlay_images(const std::string& dir);

// Writes the program's 256 x 256 icon (for the desktop entry of the Linux package) as a PNG file.
bool write_icon(const std::string& path);

}  // namespace content
