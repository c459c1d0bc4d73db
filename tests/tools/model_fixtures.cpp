/*
 * Writes small cube models into a directory as glTF, GLB, OBJ and FBX and returns the path of the
 * model written. The GLB and FBX writers both start from the files of write_gltf_cube: one packs
 * them into a single binary, the other converts them through Assimp and then adds a camera to the
 * text. The byte layout made by cube_buffer is repeated as offsets in the glTF JSON, so the two
 * must change together. File names are fixed, so writers given the same directory overwrite each
 * other's files, and the GLB writer also deletes the glTF set it was built from.
 */
#include "model_fixtures.h"

#include <math.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include <vector>

#include <assimp/Exporter.hpp>
#include <assimp/Importer.hpp>
#include <assimp/scene.h>
#include <stb/stb_image_write.h>

namespace {

// The directory must exist already, since fopen doesn't create it. A file that can't be opened is
// skipped without a report.
void write_file(const std::string& path, const void* data, size_t n) {
  FILE* f = fopen(path.c_str(), "wb");
  if (f == nullptr) return;
  fwrite(data, 1, n, f);
  fclose(f);
}

void write_text(const std::string& path, const std::string& text) { write_file(path, text.data(), text.size()); }

// The PNG is 4 by 4 pixels with three bytes each; the last argument, 12, is the length of a row in
// bytes. The name is the one that the glTF and OBJ materials refer to.
void write_red_png(const std::string& dir) {
  uint8_t px[4 * 4 * 3];
  for (int i = 0; i < 16; ++i) px[i * 3] = 255, px[i * 3 + 1] = 0, px[i * 3 + 2] = 0;
  stbi_write_png((dir + "/cube_red.png").c_str(), 4, 4, 3, px, 12);
}

// The six faces of the cube: outward normal and the two axes spanning the face (counter-clockwise
// seen from outside).
struct Side {
  // For each face u × v = n. Breaking this turns the winding of that face inwards.
  float n[3], u[3], v[3];
};
const Side kSides[6] = {
    {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}}, {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}}, {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}},
    {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}, {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, -1}, {-1, 0, 0}, {0, 1, 0}},
};

// Appends the bytes of v as they lie in memory, so the type of the argument decides how many are
// written. glTF and GLB data are little-endian, which this matches on a little-endian host.
template <typename T>
void put(std::vector<uint8_t>& b, const T& v) {
  const uint8_t* p = reinterpret_cast<const uint8_t*>(&v);
  b.insert(b.end(), p, p + sizeof v);
}

// The cube's positions, normals, texture coordinates and indices: 840 bytes at offsets 0, 288, 576, 768.
std::vector<uint8_t> cube_buffer() {
  std::vector<uint8_t> bin;
  std::vector<float> pos, nrm, uv;
  std::vector<uint16_t> idx;
  for (int s = 0; s < 6; ++s) {
    const Side& f = kSides[s];
    const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (const auto& c : corners) {
      // Starts at the face centre n and steps along both axes: corner (-1, -1) of the first face
      // is (1, 0, 0) - (0, 0, -1) - (0, 1, 0) = (1, -1, 1).
      for (int k = 0; k < 3; ++k) pos.push_back(f.n[k] + c[0] * f.u[k] + c[1] * f.v[k]);
      // Each face has four vertices of its own, 24 in all rather than 8, because a corner needs a
      // different normal on each of its three faces.
      for (int k = 0; k < 3; ++k) nrm.push_back(f.n[k]);
      uv.push_back((c[0] + 1) / 2);
      // Flipped because glTF puts the texture origin at the top left: corner (-1, -1), the lower
      // left, gets (0, 1).
      uv.push_back((1 - c[1]) / 2);
    }
    const uint16_t b = uint16_t(s * 4);
    // Two triangles per face, (0, 1, 2) and (0, 2, 3), offset by the face's first vertex. The
    // casts are needed because b + 1 is an int and the braced list must have a single type.
    for (uint16_t i : {uint16_t(b), uint16_t(b + 1), uint16_t(b + 2), uint16_t(b), uint16_t(b + 2), uint16_t(b + 3)})
      idx.push_back(i);
  }
  // The order of these four loops sets the offsets that the bufferViews name. Positions take 24
  // vertices * 3 floats * 4 bytes = 288.
  for (float x : pos) put(bin, x);   // 0: 288 bytes
  for (float x : nrm) put(bin, x);   // 288: 288 bytes
  for (float x : uv) put(bin, x);    // 576: 192 bytes
  for (uint16_t i : idx) put(bin, i);  // 768: 72 bytes
  return bin;
}

// Nine significant digits are enough for a float to read back as exactly the same value.
std::string number(float v) {
  char buf[32];
  snprintf(buf, sizeof buf, "%.9g", double(v));
  return buf;
}

std::string numbers(const float* v, int n) {
  std::string out = "[";
  for (int i = 0; i < n; ++i) out += (i ? ", " : "") + number(v[i]);
  return out + "]";
}

}  // namespace

// Point lights come first and the directional light, if wanted, last. The cube also carries a
// three-key animation of its translation.
std::string write_gltf_cube(const std::string& dir, int point_lights, bool directional) {
  write_red_png(dir);
  std::vector<uint8_t> bin = cube_buffer();
  for (float t : {0.f, 1.f, 2.f}) put(bin, t);  // 840: 12 bytes
  // One translation for each key time: the cube rises to y = 1 at 1 s and is back at 0 at 2 s.
  // With these 36 bytes the buffer reaches 852 + 36 = 888, the byteLength in the JSON.
  for (float x : {0.f, 0.f, 0.f, 0.f, 1.f, 0.f, 0.f, 0.f, 0.f}) put(bin, x);  // 852: 36 bytes
  write_file(dir + "/cube.bin", bin.data(), bin.size());

  // Root nodes only: node 2, the lens, is reached through its parent, node 1.
  std::string lights, light_nodes, node_list = "0, 1";
  for (int i = 0; i < point_lights + (directional ? 1 : 0); ++i) {
    // True only for the extra last round; without a directional light, i stops at point_lights -
    // 1.
    const bool dir_light = i == point_lights;
    lights += std::string(i ? ", " : "") + "{\"name\": \"lamp" + std::to_string(i) + "\", \"type\": \"" +
              (dir_light ? "directional" : "point") + "\", \"color\": [1, 1, 1], \"intensity\": 1}";
    // Lamps are spread along x: lamp0 is at (2, 3, 4), lamp1 at (3, 3, 4).
    light_nodes += ", {\"name\": \"lamp" + std::to_string(i) + "\", \"translation\": [" + std::to_string(2 + i) +
                   ", 3, 4], \"extensions\": {\"KHR_lights_punctual\": {\"light\": " + std::to_string(i) + "}}}";
    // Nodes 0 to 2 are the cube, eye and lens, so light i is node 3 + i. The order of light_nodes
    // has to agree with this.
    node_list += ", " + std::to_string(3 + i);
  }
  const std::string json = std::string(R"({
  "asset": {"version": "2.0"},
  "scene": 0,
  "scenes": [{"nodes": [)") + node_list + R"(]}],
  "nodes": [
    {"name": "cube", "mesh": 0},
    {"name": "eye", "children": [2], "translation": [0, 0, 6]},
    {"name": "lens", "camera": 0})" + light_nodes + R"(
  ],
  "extensionsUsed": ["KHR_lights_punctual"],
  "extensions": {"KHR_lights_punctual": {"lights": [)" + lights + R"(]}},
  "cameras": [{"name": "lens", "type": "perspective", "perspective": {"yfov": 0.8, "aspectRatio": 1.3333333, "znear": 0.5, "zfar": 100}}],
  "meshes": [{"name": "cube", "primitives": [{"attributes": {"POSITION": 0, "NORMAL": 1, "TEXCOORD_0": 2}, "indices": 3, "material": 0}]}],
  "materials": [{"name": "red", "pbrMetallicRoughness": {"baseColorFactor": [1, 1, 1, 1], "baseColorTexture": {"index": 0}, "metallicFactor": 0}}],
  "textures": [{"source": 0}],
  "images": [{"uri": "cube_red.png"}],
  "buffers": [{"uri": "cube.bin", "byteLength": 888}],
  "bufferViews": [
    {"buffer": 0, "byteOffset": 0, "byteLength": 288},
    {"buffer": 0, "byteOffset": 288, "byteLength": 288},
    {"buffer": 0, "byteOffset": 576, "byteLength": 192},
    {"buffer": 0, "byteOffset": 768, "byteLength": 72},
    {"buffer": 0, "byteOffset": 840, "byteLength": 12},
    {"buffer": 0, "byteOffset": 852, "byteLength": 36}
  ],
  "accessors": [
    {"bufferView": 0, "componentType": 5126, "count": 24, "type": "VEC3", "min": [-1, -1, -1], "max": [1, 1, 1]},
    {"bufferView": 1, "componentType": 5126, "count": 24, "type": "VEC3"},
    {"bufferView": 2, "componentType": 5126, "count": 24, "type": "VEC2"},
    {"bufferView": 3, "componentType": 5123, "count": 36, "type": "SCALAR"},
    {"bufferView": 4, "componentType": 5126, "count": 3, "type": "SCALAR", "min": [0], "max": [2]},
    {"bufferView": 5, "componentType": 5126, "count": 3, "type": "VEC3"}
  ],
  "animations": [{"name": "bob", "channels": [{"sampler": 0, "target": {"node": 0, "path": "translation"}}],
                  "samplers": [{"input": 4, "output": 5, "interpolation": "LINEAR"}]}]
}
)";
  // The camera sits on a child node, so the tool has to follow the node chain to place it.
  write_text(dir + "/cube.gltf", json);
  return dir + "/cube.gltf";
}

// Builds the GLB by editing the glTF text, then joins a 12-byte header, a JSON chunk and a binary
// chunk. It removes cube.gltf, cube.bin and cube_red.png from the directory, including any that an
// earlier call to another writer left there.
std::string write_glb_cube(const std::string& dir) {
  const std::string gltf = write_gltf_cube(dir);
  auto slurp = [](const std::string& path) {
    std::string out;
    FILE* f = fopen(path.c_str(), "rb");
    if (f == nullptr) return out;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
    fclose(f);
    return out;
  };
  std::string json = slurp(gltf), bin = slurp(dir + "/cube.bin");
  const std::string png = slurp(dir + "/cube_red.png");
  // The image goes into the binary chunk after the mesh data, as bufferView 6; the buffer has no URI.
  const size_t image_offset = bin.size();
  // The mesh data is 888 bytes, a multiple of 4, so the image starts aligned. The padding that GLB
  // chunks need comes after it and counts towards the buffer's length but not the image's
  // bufferView.
  bin += png;
  while (bin.size() % 4) bin.push_back('\0');
  // Changes the first match only and leaves the text alone if there is none, so the search strings
  // below must match the JSON of write_gltf_cube character for character.
  auto replace = [&json](const std::string& from, const std::string& to) {
    const size_t at = json.find(from);
    if (at != std::string::npos) json.replace(at, from.size(), to);
  };
  replace("\"images\": [{\"uri\": \"cube_red.png\"}]", "\"images\": [{\"bufferView\": 6, \"mimeType\": \"image/png\"}]");
  replace("{\"uri\": \"cube.bin\", \"byteLength\": 888}", "{\"byteLength\": " + std::to_string(bin.size()) + "}");
  // This is the last of six bufferViews, so the one added behind it gets index 6, as the image
  // entry expects.
  replace("{\"buffer\": 0, \"byteOffset\": 852, \"byteLength\": 36}",
          "{\"buffer\": 0, \"byteOffset\": 852, \"byteLength\": 36},\n    {\"buffer\": 0, \"byteOffset\": " +
              std::to_string(image_offset) + ", \"byteLength\": " + std::to_string(png.size()) + "}");
  while (json.size() % 4) json.push_back(' ');
  std::vector<uint8_t> glb;
  // The header's 12 bytes plus 8 bytes of length and type before each chunk. Both sizes are taken
  // after padding, so the JSON must not be edited from here on.
  const uint32_t total = uint32_t(12 + 8 + json.size() + 8 + bin.size());
  put(glb, uint32_t(0x46546C67));  // "glTF"
  put(glb, uint32_t(2));
  put(glb, total);
  put(glb, uint32_t(json.size()));
  put(glb, uint32_t(0x4E4F534A));  // "JSON"
  glb.insert(glb.end(), json.begin(), json.end());
  put(glb, uint32_t(bin.size()));
  put(glb, uint32_t(0x004E4942));  // "BIN\0"
  glb.insert(glb.end(), bin.begin(), bin.end());
  // Only the .glb stays: everything the cube needs is inside it.
  remove(gltf.c_str());
  remove((dir + "/cube.bin").c_str());
  remove((dir + "/cube_red.png").c_str());
  write_file(dir + "/cube.glb", glb.data(), glb.size());
  return dir + "/cube.glb";
}

std::string write_obj_cube(const std::string& dir) {
  write_red_png(dir);
  write_text(dir + "/cube.mtl", "newmtl red\nKd 1 1 1\nKa 0 0 0\nmap_Kd cube_red.png\n");
  std::string obj = "mtllib cube.mtl\no cube\n";
  // x runs fastest, then y, then z; the quads' vertex numbers depend on this order.
  for (int z : {-1, 1})
    for (int y : {-1, 1})
      for (int x : {-1, 1}) obj += "v " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(z) + "\n";
  obj += "vt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\n";
  obj += "vn 1 0 0\nvn -1 0 0\nvn 0 1 0\nvn 0 -1 0\nvn 0 0 1\nvn 0 0 -1\nusemtl red\n";
  // Vertex k is (x, y, z) = bit 0, bit 1, bit 2 of k - 1, each bit giving -1 or 1; quads seen from outside.
  const int quads[6][5] = {{2, 4, 8, 6, 1}, {1, 5, 7, 3, 2}, {3, 7, 8, 4, 3},
                           {1, 2, 6, 5, 4}, {5, 6, 8, 7, 5}, {1, 3, 4, 2, 6}};
  // The first four entries are positions and the fifth is the normal, all counted from 1 as OBJ
  // does. The first face becomes "f 2/1/1 4/2/1 8/3/1 6/4/1".
  for (const auto& q : quads) {
    obj += "f";
    for (int c = 0; c < 4; ++c)
      obj += " " + std::to_string(q[c]) + "/" + std::to_string(c + 1) + "/" + std::to_string(q[4]);
    obj += "\n";
  }
  write_text(dir + "/cube.obj", obj);
  return dir + "/cube.obj";
}

// Returns an empty string if the import, the export or the camera insertion fails. The
// intermediate glTF files stay in the directory.
std::string write_fbx_cube(const std::string& dir) {
  const std::string gltf = write_gltf_cube(dir), out = dir + "/cube.fbx";
  Assimp::Importer imp;
  if (imp.ReadFile(gltf, 0) == nullptr) return "";
  // Takes ownership away from the importer, so the scene may be altered and has to be deleted
  // here.
  aiScene* sc = imp.GetOrphanedScene();
  // The exporter copies the scene first and can't copy every kind of metadata the readers attach:
  // none of it is needed here.
  struct Strip {
    static void node(aiNode* n) {
      delete n->mMetaData;
      // The node's destructor deletes this pointer too, so it must be null by then.
      n->mMetaData = nullptr;
      for (unsigned c = 0; c < n->mNumChildren; ++c) node(n->mChildren[c]);
    }
  };
  delete sc->mMetaData;
  sc->mMetaData = nullptr;
  Strip::node(sc->mRootNode);
  // The exporter writes key times as if they were seconds: they are given in seconds.
  for (unsigned a = 0; a < sc->mNumAnimations; ++a) {
    aiAnimation* an = sc->mAnimations[a];
    // Read before mTicksPerSecond is overwritten, with 25 standing in when no rate is given. At
    // 1000 ticks per second a key at 2000 becomes 2.
    const double tps = an->mTicksPerSecond > 0 ? an->mTicksPerSecond : 25;
    an->mDuration /= tps;
    // One tick is now one second, which keeps the scene consistent with the divided times.
    an->mTicksPerSecond = 1;
    for (unsigned c = 0; c < an->mNumChannels; ++c) {
      aiNodeAnim* ch = an->mChannels[c];
      for (unsigned k = 0; k < ch->mNumPositionKeys; ++k) ch->mPositionKeys[k].mTime /= tps;
      for (unsigned k = 0; k < ch->mNumRotationKeys; ++k) ch->mRotationKeys[k].mTime /= tps;
      for (unsigned k = 0; k < ch->mNumScalingKeys; ++k) ch->mScalingKeys[k].mTime /= tps;
    }
  }
  Assimp::Exporter exp;
  // "fbxa" selects the ASCII form of FBX, which is what allows the camera to be inserted as text
  // below.
  const bool ok = exp.Export(sc, "fbxa", out) == AI_SUCCESS;
  delete sc;
  if (!ok) return "";
  // The exporter writes no cameras: the glTF cube's camera is added to the text, as a camera node at
  // (0, 0, 6) turned to look down -Z (an FBX camera looks along its +X), 4:3, its horizontal angle
  // made from the vertical 0.8 rad.
  std::string text;
  {
    FILE* f = fopen(out.c_str(), "rb");
    if (f == nullptr) return "";
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
    fclose(f);
  }
  // The aspect ratio scales the tangent of the half angle, not the angle itself: tan(0.4) is about
  // 0.423, times 4/3 is 0.564, which gives about 58.8 degrees.
  const double hfov = 2 * atan(tan(0.4) * 4 / 3) * 180 / M_PI;
  // The finished block has to fit here with its terminator, as snprintf cuts off anything longer.
  char camera[1024];
  snprintf(camera, sizeof camera,
           "\tNodeAttribute: 2000001, \"NodeAttribute::view\", \"Camera\" {\n"
           "\t\tProperties70:  {\n"
           "\t\t\tP: \"FieldOfView\", \"FieldOfView\", \"\", \"A\", %.6f\n"
           "\t\t\tP: \"AspectWidth\", \"double\", \"Number\", \"\", 4\n"
           "\t\t\tP: \"AspectHeight\", \"double\", \"Number\", \"\", 3\n"
           "\t\t\tP: \"NearPlane\", \"double\", \"Number\", \"\", 0.5\n"
           "\t\t\tP: \"FarPlane\", \"double\", \"Number\", \"\", 100\n"
           "\t\t}\n"
           "\t\tTypeFlags: \"Camera\"\n"
           "\t\tGeometryVersion: 124\n"
           "\t}\n"
           "\tModel: 2000002, \"Model::view\", \"Camera\" {\n"
           "\t\tVersion: 232\n"
           "\t\tProperties70:  {\n"
           "\t\t\tP: \"Lcl Translation\", \"Lcl Translation\", \"\", \"A\", 0, 0, 6\n"
           "\t\t\tP: \"Lcl Rotation\", \"Lcl Rotation\", \"\", \"A\", 0, 90, 0\n"
           "\t\t}\n"
           "\t}\n",
           hfov);
  const size_t objects = text.find("Objects:  {\n"), links = text.find("Connections:  {\n");
  if (objects == std::string::npos || links == std::string::npos) return "";
  // Inserted before the camera block because Connections comes later in the file: inserting at
  // Objects first would shift the text and make links stale. 16 and 12 are the lengths of the two
  // search strings, so the text lands just after each opening line. The entries tie the camera
  // model to the root, 0, and the attribute to the model.
  text.insert(links + 16, "\tC: \"OO\", 2000002, 0\n\tC: \"OO\", 2000001, 2000002\n");
  text.insert(objects + 12, camera);
  write_text(out, text);
  return out;
}

// Writes an untextured cube seen by a camera whose pose, parent pose and lens come from c. The
// same cube_buffer is used, but no bufferView covers the texture coordinates, so the indices are
// accessor 2 here.
std::string write_gltf_view(const std::string& dir, const GltfCamera& c) {
  std::vector<uint8_t> bin = cube_buffer();
  for (float t : {0.f, 1.f}) put(bin, t);             // 840: 8 bytes
  // The resting rotation is also the first key, so the turn starts from the pose stored in the
  // node. Two quaternions of four floats take 32 bytes and end the buffer at 880.
  for (float q : c.rotation) put(bin, q);             // 848: 32 bytes
  for (float q : c.end_rotation) put(bin, q);
  write_file(dir + "/view.bin", bin.data(), bin.size());
  // glTF lets a perspective camera omit its aspect ratio; zero or less leaves it out.
  const std::string aspect = c.aspect > 0 ? ", \"aspectRatio\": " + number(c.aspect) : "";
  std::string json = R"({
  "asset": {"version": "2.0"},
  "scene": 0,
  "scenes": [{"nodes": [0, 1]}],
  "nodes": [
    {"name": "cube", "mesh": 0},
    {"name": "rig", "children": [2], "translation": )" + numbers(c.parent_translation, 3) +
                     ", \"rotation\": " + numbers(c.parent_rotation, 4) + R"(},
    {"name": "lens", "camera": 0, "translation": )" + numbers(c.translation, 3) +
                     ", \"rotation\": " + numbers(c.rotation, 4) + R"(}
  ],
  "cameras": [{"name": "lens", "type": "perspective", "perspective": {"yfov": )" + number(c.yfov) + aspect + R"(, "znear": 0.1, "zfar": 100}}],
  "meshes": [{"name": "cube", "primitives": [{"attributes": {"POSITION": 0, "NORMAL": 1}, "indices": 2, "material": 0}]}],
  "materials": [{"name": "red", "pbrMetallicRoughness": {"baseColorFactor": [1, 0, 0, 1], "metallicFactor": 0}}],
  "buffers": [{"uri": "view.bin", "byteLength": 880}],
  "bufferViews": [
    {"buffer": 0, "byteOffset": 0, "byteLength": 288},
    {"buffer": 0, "byteOffset": 288, "byteLength": 288},
    {"buffer": 0, "byteOffset": 768, "byteLength": 72},
    {"buffer": 0, "byteOffset": 840, "byteLength": 8},
    {"buffer": 0, "byteOffset": 848, "byteLength": 32}
  ],
  "accessors": [
    {"bufferView": 0, "componentType": 5126, "count": 24, "type": "VEC3", "min": [-1, -1, -1], "max": [1, 1, 1]},
    {"bufferView": 1, "componentType": 5126, "count": 24, "type": "VEC3"},
    {"bufferView": 2, "componentType": 5123, "count": 36, "type": "SCALAR"},
    {"bufferView": 3, "componentType": 5126, "count": 2, "type": "SCALAR", "min": [0], "max": [1]},
    {"bufferView": 4, "componentType": 5126, "count": 2, "type": "VEC4"}
  ])";
  // The JSON so far lacks its closing brace so that this member can still be added. The key data
  // and its accessors are written either way; only this block makes node 2, the lens, turn over
  // one second.
  if (c.animated)
    json += R"(,
  "animations": [{"name": "turn", "channels": [{"sampler": 0, "target": {"node": 2, "path": "rotation"}}],
                  "samplers": [{"input": 3, "output": 4, "interpolation": "LINEAR"}]}])";
  json += "\n}\n";
  write_text(dir + "/view.gltf", json);
  return dir + "/view.gltf";
}
