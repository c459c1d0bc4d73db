// Scene descriptions of the content generator, turned into engine records and written with the engine's
// own scene writer.
#pragma once
#include <stdint.h>

#include <string>
#include <vector>

#include "Quarvex/records.h"
#include "content/mesh.h"

namespace content {

struct Obj {
  std::string name;
  Mesh mesh;
  int material = 0;
  V3 pos;                               // pivot: centre of the static rotation, particle start
  std::vector<_QVX_KEYVECTOR> poskeys;  // translation track
  int pass = 0;
  bool cull = true;
  bool visible = true;
  uint8_t lod = 0;  // 1: drawn only within the scene's draw distance
  V3 uvdelta;       // texture scroll per frame
  bool fog = true;  // takes the scene's fog
  _QVX_PARTICLEDATA particle{};
};

struct Light {
  std::string name;
  V3 pos;
  V3 ambient, diffuse, specular;
  std::vector<_QVX_KEYVECTOR> keys;
};

struct SceneDesc {
  std::string name;
  int frames = 1000;
  std::vector<_QVX_MATERIAL> materials;
  std::vector<Obj> objs;
  std::vector<Light> lights;  // up to 8; the rest are written switched off
  std::vector<_QVX_KEYVECTOR> campos, camtarget;
  double fov = 1.0, cam_near = 0.3, cam_far = 300.0;
  double draw_distance = 1000.0;
  uint8_t fog_mode = 0;  // linear
  double fog_start = 30, fog_end = 150, fog_density = 0.02;
  double fog_r = 0, fog_g = 0, fog_b = 0;
};

// A material: TEXTURE empty for none. Lit, opaque, depth read and write, depth function less-or-equal.
_QVX_MATERIAL material(const std::string& name, const std::string& texture, V3 ambient, V3 diffuse,
                       V3 specular, int shine);

// Adds a material to SCENE and returns its index.
int add_material(SceneDesc& scene, const _QVX_MATERIAL& m);

// Adds an object and returns its index.
int add_object(SceneDesc& scene, Obj o);

_QVX_KEYVECTOR key(int frame, V3 v);

// Particle settings of an emitter.
_QVX_PARTICLEDATA emitter(const std::string& texture, V3 velocity, V3 spread, V3 colour, uint8_t attrib,
                          double power, double delta_power, int new_particles, double size);

// Writes SCENE to PATH through the engine's writer (format 1.2, with neighbour tables). False on error.
bool save_scene(const SceneDesc& scene, const std::string& path);

// The number of triangles of a scene (kept small for software rasterisers).
int triangle_count(const SceneDesc& scene);

}  // namespace content
