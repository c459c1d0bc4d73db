// Small model files for the import tests, written by the tests themselves: a textured cube (a red
// 4 x 4 texture on every face) in glTF 2.0 and OBJ/MTL; the glTF one with one animated node, a camera
// and point lights.
#pragma once
#include <string>

// Writes DIR/cube.gltf, DIR/cube.bin and DIR/cube_red.png. The cube spans -1..1 on each axis (glTF's
// Y up); its node moves up by 1 at 1 s and back at 2 s; the camera stands at (0, 0, 6) looking down
// -Z with a vertical angle of 0.8 rad; POINT_LIGHTS point lights (the first at (2, 3, 4)) and, when
// DIRECTIONAL, one directional light. Returns the path of the .gltf file.
std::string write_gltf_cube(const std::string& dir, int point_lights = 1, bool directional = false);

// The same cube as one DIR/cube.glb with its texture inside (the separate files are removed again).
std::string write_glb_cube(const std::string& dir);

// Writes DIR/cube.obj, DIR/cube.mtl and DIR/cube_red.png: the same cube with its texture, no camera,
// no light, no animation (OBJ holds none). Returns the path of the .obj file.
std::string write_obj_cube(const std::string& dir);

// Writes the glTF cube of write_gltf_cube and DIR/cube.fbx, an ASCII FBX of it made by the import
// library's exporter, with the cube's camera added (the exporter writes none). Returns the path of the
// .fbx file, empty when it could not be made.
std::string write_fbx_cube(const std::string& dir);

// A glTF camera for write_gltf_view: node "lens" at TRANSLATION turned by ROTATION (a quaternion x, y,
// z, w), the child of node "rig" at PARENT_TRANSLATION turned by PARENT_ROTATION. When ANIMATED, the
// lens's rotation is a track from ROTATION at 0 s to END_ROTATION at 1 s. ASPECT 0 leaves the
// aspectRatio out of the file.
struct GltfCamera {
  float translation[3] = {0, 0, 0};
  float rotation[4] = {0, 0, 0, 1};
  float parent_translation[3] = {0, 0, 0};
  float parent_rotation[4] = {0, 0, 0, 1};
  float yfov = 0.8f;
  float aspect = 0;
  bool animated = false;
  float end_rotation[4] = {0, 0, 0, 1};
};

// Writes DIR/view.gltf and DIR/view.bin: a plain red cube spanning -1..1 on each axis at the origin
// (no texture, no light), seen by CAMERA. Returns the path of the .gltf file.
std::string write_gltf_view(const std::string& dir, const GltfCamera& camera);
