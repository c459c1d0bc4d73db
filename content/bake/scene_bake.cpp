// The demo's scenes through the light baker.
#include "content/bake/scene_bake.h"

#include <stdio.h>

#include <map>
#include <vector>

#include "content/bake/baker.h"

namespace content {
namespace bake {

bool bake_for_run_tree(SceneDesc& scene, const std::string& texture_dir) {
  // objects that the sequence turns about their pivots (they have no track of their own)
  static const std::map<std::string, std::vector<int>> moved = {{"gyar02", {2, 11, 6, 9, 7, 8}}};
  auto it = moved.find(scene.name);
  Settings settings;
  std::vector<Page> pages = bake_scene(scene, settings, it == moved.end() ? std::vector<int>{} : it->second);
  return write_pages(pages, texture_dir, settings.jpeg_quality);
}

}  // namespace bake
}  // namespace content
