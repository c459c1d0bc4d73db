// The light baker: the static light of a scene, baked into textures of its static objects. Each static
// object gets its own texture layout (charts in a shared page of the scene) and a copy of its material
// that draws the page unlit (material colour x texture, the colour white), so the drawing code shows
// ambient occlusion, the scene's lights with soft shadows and falloff, light from glowing surfaces and
// one bounce of coloured light, multiplied onto the surface's own texture. Objects that move (position
// tracks, the turns the sequence sets), particle emitters and unlit, blended, alpha-tested or scrolling
// materials keep the GL's lights.
#pragma once
#include <string>
#include <vector>

#include "content/scene_writer.h"
#include "content/textures/image.h"

namespace content {
namespace bake {

struct Settings {
  int page = 2048;        // page side in texels
  int scale = 4;          // page texels per light texel: the light is smooth, the surface detail is not
  double density = 24;    // page texels per metre on ordinary objects
  double large_area = 600;  // objects with more surface than this (m^2) get half the density
  int max_pages = 2;      // per scene; the density drops until the objects fit
  int rays = 24;          // hemisphere rays per light texel (occlusion and bounce)
  int shadow_rays = 3;    // per light and light texel, over the light's radius
  int threads = 2;
  int jpeg_quality = 85;
};

struct Page {
  std::string name;  // the texture file's name
  tex::Image image;
};

// Bakes SCENE in place: static objects get atlas coordinates and baked materials. MOVED: indexes of
// objects that the sequence turns or moves though they have no track. The pages are returned for
// writing.
std::vector<Page> bake_scene(SceneDesc& scene, const Settings& settings, const std::vector<int>& moved);

// Writes PAGES into DIR as JPEG. False on a write error.
bool write_pages(const std::vector<Page>& pages, const std::string& dir, int jpeg_quality);

}  // namespace bake
}  // namespace content
