// The demo's overlay animations (interface files).
#pragma once
#include <string>

namespace content {

// Writes intro, outro, credits, flash, blur and hatter ".ife" files into DIR. False on a write error.
bool write_overlays(const std::string& dir);

}  // namespace content
