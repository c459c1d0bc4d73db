// The overlay images (folder "Textures") and the program's icon; the scene textures are in textures/.
#pragma once
#include <string>

namespace content {

// Writes the overlay images (titles, credits, backgrounds, "feher.tga") into DIR.
bool write_overlay_images(const std::string& dir);

// Writes the program's 256 x 256 icon (for the desktop entry of the Linux package) as a PNG file.
bool write_icon(const std::string& path);

}  // namespace content
