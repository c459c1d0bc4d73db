// The light baking step of the run tree's scenes: which objects of each scene the sequence moves, and
// the settings the demo's pages are baked with.
#pragma once
#include <string>

#include "content/scene_writer.h"

namespace content {
namespace bake {

// Bakes SCENE's static light in place and writes its pages into TEXTURE_DIR. False on a write error.
bool bake_for_run_tree(SceneDesc& scene, const std::string& texture_dir);

}  // namespace bake
}  // namespace content
