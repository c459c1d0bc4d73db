#include "content/scenes.h"

namespace content {

bool write_scenes(const std::string& dir) { return true; }

}  // namespace content
