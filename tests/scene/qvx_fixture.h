// Hand-made scene files for the tests: chunks built byte by byte, and a small scene in memory.
#pragma once
#include <unistd.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "Quarvex/records.h"
#include "Quarvex/scene_chunks.h"

// The id of the chunk that fills FIELD (as the record spells it: "VERTICES", "PARTICLE.SIZE") of the
// scene, of a material, an object or a light, from the scene unit's chunk table.
inline uint8_t chunk_id(qvx_chunk_scope scope, const char* field) {
  const qvx_chunk_row* row = qvx_chunk_named(scope, field);
  if (row == nullptr) throw std::logic_error(std::string("no chunk fills ") + field);
  return row->id;
}
inline uint8_t scene_chunk(const char* field) { return chunk_id(qvx_chunk_scope::scene, field); }
inline uint8_t material_chunk(const char* field) { return chunk_id(qvx_chunk_scope::material, field); }
inline uint8_t object_chunk(const char* field) { return chunk_id(qvx_chunk_scope::object, field); }
inline uint8_t light_chunk(const char* field) { return chunk_id(qvx_chunk_scope::light, field); }

// A .qvx file being put together chunk by chunk.
struct QvxBytes {
  std::vector<uint8_t> b;

  QvxBytes& raw(const void* p, size_t n) {
    const uint8_t* c = static_cast<const uint8_t*>(p);
    b.insert(b.end(), c, c + n);
    return *this;
  }
  QvxBytes& junk(size_t n) {
    for (size_t i = 0; i < n; ++i) b.push_back(uint8_t(0xA0 + i));
    return *this;
  }
  // A chunk with the given header fields and PAYLOAD of N bytes.
  QvxBytes& chunk(uint8_t code, uint8_t id, int32_t count, int32_t size, int32_t packed, int32_t index,
                  const void* payload, size_t n) {
    const uint8_t tag[4] = {'Z', '!', code, id};
    const int32_t head[4] = {count, size, packed, index};
    raw(tag, 4).raw(head, 16);
    return raw(payload, n);
  }
  // A well-formed chunk ID of COUNT elements from PAYLOAD, with the element type of its row in the
  // scene unit's chunk table.
  QvxBytes& put(uint8_t id, int32_t index, const void* payload, int32_t count = 1) {
    const uint8_t code = row_of(id).code;
    const int32_t elem = _QVX_ELEMENTSIZE[code];
    return chunk(code, id, count, elem * count, 0, index, payload, size_t(elem) * count);
  }
  QvxBytes& i32(uint8_t id, int32_t v, int32_t index = 0) { return value(id, v, index); }
  QvxBytes& u8(uint8_t id, uint8_t v, int32_t index = 0) { return value(id, v, index); }
  QvxBytes& boolean(uint8_t id, uint8_t v, int32_t index = 0) { return value(id, v, index); }

  static const qvx_chunk_row& row_of(uint8_t id) {
    const qvx_chunk_row* row = qvx_chunk_by_id(id);
    if (row == nullptr) throw std::logic_error("no chunk table row for id " + std::to_string(id));
    return *row;
  }

 private:
  // One value of chunk ID, whose row's element must be as wide as V.
  template <typename T>
  QvxBytes& value(uint8_t id, T v, int32_t index) {
    if (_QVX_ELEMENTSIZE[row_of(id).code] != int32_t(sizeof v))
      throw std::logic_error("chunk " + std::to_string(id) + " does not hold " + std::to_string(sizeof v) + " bytes");
    return put(id, index, &v);
  }

 public:
  void save(const std::string& path) const {
    FILE* f = fopen(path.c_str(), "wb");
    if (f) {
      fwrite(b.data(), 1, b.size(), f);
      fclose(f);
    }
  }
};

// A zeroed record.
inline _QVX_SCENE zero_scene() {
  _QVX_SCENE s;
  memset(&s, 0, sizeof s);
  return s;
}

// A path for a test file in the temporary folder.
// Per process, so test cases running side by side never share a file.
inline std::string temp_path(const std::string& name) {
  return "/tmp/vyr_scene_" + std::to_string(getpid()) + "_" + name;
}

// A scene in memory that uses every chunk the writer produces: two materials, two objects (the first
// with every optional array), both camera tracks, lights 0 and 5 with tracks. Names carry bytes past
// their length. Arrays live in the vectors of this struct.
struct SampleScene {
  _QVX_SCENE s;
  _QVX_MATERIAL mats[2];
  _QVX_OBJECT objs[2];
  std::vector<_QVX_VECTOR> verts{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
  std::vector<_QVX_FACE> faces{{0, 1, 2}, {0, 2, 3}};
  std::vector<_QVX_FACE> neighbours{{-1, 1, -1}, {0, -1, -1}};
  std::vector<uint16_t> strip{0, 1, 3, 2};
  std::vector<_QVX_RGB> colours{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 1}};
  std::vector<_QVX_TEXTCOORD> uvs{{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  std::vector<_QVX_VECTOR> normals{{0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}};
  std::vector<_QVX_KEYVECTOR> keys{{0, 1, 2, 3}, {25, 4, 5, 6}, {50, 7, 8, 9}};
  std::vector<_QVX_KEYQUAT> quats{{0, 0, 0, 0, 1}, {10, 0, 0, 1, 0}};

  static void fill_name(shortstring& n, const std::string& text, uint8_t salt) {
    for (int i = 0; i < 256; ++i) reinterpret_cast<uint8_t*>(&n)[i] = uint8_t(i * 7 + salt);
    ss_set(n, text);
  }
  // Distinct non-zero bytes in every scalar of a record, so a field lost on the way shows.
  template <typename T>
  static void scribble(T& r, uint8_t salt) {
    uint8_t* p = reinterpret_cast<uint8_t*>(&r);
    for (size_t i = 0; i < sizeof r; ++i) p[i] = uint8_t(i * 13 + salt) | 1;
  }

  SampleScene() {
    s = zero_scene();
    fill_name(s.NAME, "sample", 1);
    s.FRAMES = 50;
    s.CAMFOV = 0.9f;
    s.CAMNEAR = 1;
    s.CAMFAR = 1000;
    s.DRAWDISTANCE = 300;
    s.SHADOWVALUE = 0.25f;
    for (int m = 0; m < 2; ++m) {
      scribble(mats[m], uint8_t(40 + m));
      fill_name(mats[m].NAME, "mat" + std::to_string(m), uint8_t(3 + m));
      fill_name(mats[m].TEXTNAME, "tex.jpg", uint8_t(5 + m));
      fill_name(mats[m].ENVTEXTNAME, "env.jpg", uint8_t(7 + m));
    }
    mats[0].TEXTURED = 1;
    for (int o = 0; o < 2; ++o) {
      _QVX_OBJECT& ob = objs[o];
      scribble(ob, uint8_t(90 + o));
      fill_name(ob.NAME, "obj" + std::to_string(o), uint8_t(9 + o));
      fill_name(ob.PARTICLE.TEXTURENAME, "spark.png", uint8_t(11 + o));
      ob.VERTICES = 4;
      ob.FACES = 2;
      ob.MATERIAL = o;
      ob.STRIPLENGTH = 4;
      ob.PASSNO = 3 - o;
      ob.STRIP = strip.data();
      ob.VERTEX = verts.data();
      ob.FACE = faces.data();
      ob.ORIG_FACE = faces.data();
      ob.NEIGHBOUR = neighbours.data();
      ob.CVERTEX = colours.data();
      ob.TEXCOORD = uvs.data();
      ob.VERTEXNORMAL = normals.data();
      ob.POSITION = keys.data();
      ob.ROTATE = quats.data();
      ob.SCALE = keys.data();
      ob.COLOR = ob.TEXTURE = ob.NORMALS = uint8_t(o == 0);
      ob.POSKEYS = o == 0 ? 3 : 0;
      ob.ROTKEYS = o == 0 ? 2 : 0;
      ob.SCALEKEYS = o == 0 ? 2 : 0;
    }
    s.MATERIALS = 2;
    s.MATERIAL = mats;
    s.OBJECTS = 2;
    s.OBJ = objs;
    s.CAMPOSKEYS = 3;
    s.CAMPOSITION = keys.data();
    s.CAMTARGETKEYS = 2;
    s.CAMTARGET = keys.data() + 1;
    for (int l = 0; l < 8; ++l) {
      _QVX_LIGHT& li = s.LIGHT[l];
      scribble(li, uint8_t(150 + l));
      fill_name(li.NAME, "light" + std::to_string(l), uint8_t(20 + l));
      li.POSKEYS = (l == 0 || l == 5) ? 2 : 0;
      li.POSITION = li.POSKEYS ? keys.data() : nullptr;
    }
  }
};
