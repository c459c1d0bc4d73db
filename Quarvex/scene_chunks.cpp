// The .qvx chunk reader and writer.
#include "Quarvex/scene_chunks.h"

#include <stdlib.h>
#include <string.h>

#include <unordered_map>
#include <utility>
#include <vector>

#include "Modules/Base/Base.h"
#include "Quarvex/scene_memory.h"
#include "path_open.h"

const int32_t _QVX_ELEMENTSIZE[14] = {1, 1, 2, 4, 4, 8, 12, 16, 256, 12, 16, 20, 64, 1};

uint8_t qvx_file_version_a = 1;
uint8_t qvx_file_version_b = 2;

namespace {

// The unit's one file variable, and what the walk knows about it.
FILE* g_file = nullptr;
std::string g_name;
int64_t g_filesize = 0;
bool g_stop = false;         // the file ended inside a chunk: the walk stops
bool g_write_failed = false;  // a write of the writer came up short

// Arrays the reader allocated, by block: their size in bytes. Kept from walk to walk, so that a later
// load into the same record measures the arrays an earlier load left there; a block that goes back to
// "SYS_MemFree" is forgotten (qvx_array_freed).
std::unordered_map<const void*, int64_t> g_arrays;

const uint8_t kTag0 = 0x5A, kTag1 = 0x21;  // "Z!"

int64_t remaining() {
  long pos = ftell(g_file);
  return pos < 0 ? 0 : g_filesize - pos;
}

void chunk_line(uint8_t id, int32_t index, const std::string& what) {
  LOG(g_name + ": chunk " + std::to_string(id) + " index " + std::to_string(index) + " " + what);
}

void stop_walk(uint8_t id) {
  LOG(g_name + ": file ends inside chunk " + std::to_string(id) + ", reading stopped");
  g_stop = true;
}

// Skips N payload bytes that are known to lie inside the file.
void skip(int64_t n) { fseek(g_file, static_cast<long>(n), SEEK_CUR); }

enum Scope { scope_none, scope_scene, scope_material, scope_object, scope_light };
enum Kind { NONE, FIELD, COUNT, ARRAY };

struct Dest {
  Kind kind = NONE;
  void* addr = nullptr;   // FIELD, COUNT: the field
  size_t width = 0;       // FIELD, COUNT: its width in bytes
  void** array = nullptr; // ARRAY: the pointer field
  const char* words = ""; // ARRAY: the words of the allocation tag
};

Scope scope_of(uint8_t id) {
  if ((id >= 1 && id <= 11) || id == 70 || id == 71 || id == 84 || id == 87 || id == 90) return scope_scene;
  if ((id >= 12 && id <= 32) || id == 82 || (id >= 92 && id <= 94)) return scope_material;
  if ((id >= 33 && id <= 69) || id == 80 || id == 81 || id == 83 || id == 86 || id == 88 || id == 89 ||
      id == 91 || (id >= 95 && id <= 99))
    return scope_object;
  if (id >= 72 && id <= 79) return scope_light;
  return scope_none;
}

template <typename T>
Dest field(T& f) {
  Dest d;
  d.kind = FIELD;
  d.addr = &f;
  d.width = sizeof(T);
  return d;
}

template <typename T>
Dest array(T*& p, const char* words) {
  Dest d;
  d.kind = ARRAY;
  d.array = reinterpret_cast<void**>(&p);
  d.words = words;
  return d;
}

Dest scene_dest(_QVX_SCENE& s, uint8_t id) {
  switch (id) {
    case 1: return field(s.MAJORVERSION);
    case 2: return field(s.MINORVERSION);
    case 3: return field(s.NAME);
    case 4: return field(s.FRAMES);
    case 5: { Dest d = field(s.MATERIALS); d.kind = COUNT; return d; }
    case 6: { Dest d = field(s.OBJECTS); d.kind = COUNT; return d; }
    case 7: return field(s.CAMFOV);
    case 8: return field(s.CAMNEAR);
    case 9: return field(s.CAMFAR);
    case 10: return field(s.CAMPOSKEYS);
    case 11: return field(s.CAMTARGETKEYS);
    case 70: return array(s.CAMPOSITION, " camera positions");
    case 71: return array(s.CAMTARGET, " camera target positions");
    case 84: return field(s.DRAWDISTANCE);
    case 87: return field(s.NUMOFCHUNKS);
    case 90: return field(s.SHADOWVALUE);
  }
  return Dest();
}

Dest material_dest(_QVX_MATERIAL& m, uint8_t id) {
  switch (id) {
    case 12: return field(m.NAME);
    case 13: return field(m.TEXTNAME);
    case 14: return field(m.ENVTEXTNAME);
    case 15: return field(m.TRANSPARENCY);
    case 16: return field(m.UTILE);
    case 17: return field(m.VTILE);
    case 18: return field(m.ALPHATEST);
    case 19: return field(m.CONSTANTALPHA);
    case 20: return field(m.FLARESIZE);
    case 21: return field(m.MAGTYPE);
    case 22: return field(m.SHINE);
    case 23: return field(m.ENVMAP);
    case 24: return field(m.RECEIVELIGHT);
    case 25: return field(m.TEXTURED);
    case 26: return field(m.DEPTHTEST);
    case 27: return field(m.BLEND);
    case 28: return field(m.TEXTUREWRAP);
    case 29: return field(m.TEXTURETYPE);
    case 30: return field(m.AMBIENT);
    case 31: return field(m.DIFFUSE);
    case 32: return field(m.SPECULAR);
    case 82: return field(m.DEPTHMODE);
    case 92: return field(m.ENVMAPALPHA);
    case 93: return field(m.ENVMAPCOLOR);
    case 94: return field(m.ENVMODE);
  }
  return Dest();
}

Dest object_dest(_QVX_OBJECT& o, uint8_t id) {
  switch (id) {
    case 33: return field(o.NAME);
    case 34: return field(o.VERTICES);
    case 35: return field(o.FACES);
    case 36: return field(o.MATERIAL);
    case 37: return field(o.POSKEYS);
    case 38: return field(o.ROTKEYS);
    case 39: return field(o.SCALEKEYS);
    case 40: return field(o.STRIPLENGTH);
    case 41: return field(o.PASSNO);
    case 42: return field(o.TEXTURE);
    case 43: return field(o.COLOR);
    case 44: return field(o.NORMALS);
    case 45: return field(o.VISIBLE);
    case 46: return field(o.BACKFACECULL);
    case 47: return field(o.RENDERMODE);
    case 48: return field(o.INITMATRIX);
    case 49: return field(o.POS);
    case 50: return array(o.STRIP, " triangle strip");
    case 51: return array(o.VERTEX, " vertex vectors");
    case 52: return array(o.FACE, " face list");
    case 53: return array(o.CVERTEX, " vertex color list");
    case 54: return array(o.TEXCOORD, " UV coordinates");
    case 55: return array(o.VERTEXNORMAL, " vertex normals");
    case 56: return array(o.POSITION, " position vectors");
    case 57: return array(o.ROTATE, " rotation quats");
    case 58: return array(o.SCALE, " scale vectors");
    case 59: return field(o.PARTICLE.TEXTURENAME);
    case 60: return field(o.PARTICLE.NEWPARTICLE);
    case 61: return field(o.PARTICLE.POWER);
    case 62: return field(o.PARTICLE.DELTAPOWER);
    case 63: return field(o.PARTICLE.SIZE);
    case 64: return field(o.PARTICLE.ENABLED);
    case 65: return field(o.PARTICLE.COLORATTRIB);
    case 66: return field(o.PARTICLE.DELTAVECTOR);
    case 67: return field(o.PARTICLE.DELTAVECTORSPREAD);
    case 68: return field(o.PARTICLE.COLOR);
    case 69: return field(o.PARTICLE.COLORSPREAD);
    case 80: return field(o.SELECTED);
    case 81: return field(o.PICKED);
    case 83: return field(o.LOD);
    case 86: return array(o.NEIGHBOUR, " connectivity list");
    case 88: return field(o.CASTSHADOW);
    case 89: return field(o.RECEIVESHADOW);
    case 91: return field(o.UVDELTA);
    case 95: return field(o.USEFOG);
    case 96: return field(o.FOGMODE);
    case 97: return field(o.FOGPARAM);
    case 98: return field(o.FOGCOLOR);
    case 99: return array(o.ORIG_FACE, " orignal face list");
  }
  return Dest();
}

Dest light_dest(_QVX_LIGHT& l, uint8_t id) {
  switch (id) {
    case 72: return field(l.NAME);
    case 73: return field(l.POSKEYS);
    case 74: return field(l.ENABLED);
    case 75: return field(l.POS);
    case 76: return field(l.AMBIENT);
    case 77: return field(l.DIFFUSE);
    case 78: return field(l.SPECULAR);
    case 79: return array(l.POSITION, " light positions");
  }
  return Dest();
}

// Resolves the destination of chunk ID with record INDEX; TAG gets the prefix of an array's allocation
// tag. On a bounds fault REASON says why and the result is NONE.
Dest resolve(_QVX_SCENE& s, uint8_t id, int32_t index, std::string& tag, std::string& reason) {
  const std::string scene_name = ss_str(s.NAME);
  switch (scope_of(id)) {
    case scope_none:
      return Dest();
    case scope_scene:
      tag = scene_name;
      return scene_dest(s, id);
    case scope_material:
      if (s.MATERIAL == nullptr || index < 0 || index >= s.MATERIALS) {
        reason = "dropped: no material with that index";
        return Dest();
      }
      return material_dest(s.MATERIAL[index], id);
    case scope_object:
      if (s.OBJ == nullptr || index < 0 || index >= s.OBJECTS) {
        reason = "dropped: no object with that index";
        return Dest();
      }
      tag = scene_name + " " + ss_str(s.OBJ[index].NAME);
      return object_dest(s.OBJ[index], id);
    case scope_light:
      if (index < 0 || index > 7) {
        reason = "dropped: no light with that index";
        return Dest();
      }
      tag = scene_name + " " + ss_str(s.LIGHT[index].NAME);
      return light_dest(s.LIGHT[index], id);
  }
  return Dest();
}

// Chunks 5 and 6: the count, then a fresh array of that many zeroed records.
void read_count(_QVX_SCENE& s, uint8_t id, int32_t index, const Dest& d, const uint8_t* data, int32_t size) {
  int32_t value;
  memcpy(&value, d.addr, sizeof value);
  memcpy(&value, data, static_cast<size_t>(size));
  // No record can be smaller than one 20-byte chunk header in a file written by the writer, so more
  // records than that cannot come from a sound file and would only make a huge allocation.
  if (value < 0 || value > g_filesize / 20) {
    chunk_line(id, index, "dropped: record count " + std::to_string(value) + " out of range");
    return;
  }
  const bool materials = id == 5;
  const size_t rec = materials ? sizeof(_QVX_MATERIAL) : sizeof(_QVX_OBJECT);
  const size_t bytes = rec * static_cast<size_t>(value);
  void* block = nullptr;
  if (bytes > 0) {
    const std::string tag = ss_str(s.NAME) + (materials ? " materials" : " objects");
    block = SYS_MEMGET ? SYS_MEMGET(bytes, tag.c_str()) : nullptr;
    if (block == nullptr) {
      chunk_line(id, index, "dropped: no memory for " + std::to_string(value) + " records");
      return;
    }
    memset(block, 0, bytes);
  }
  memcpy(d.addr, &value, sizeof value);
  if (materials)
    s.MATERIAL = static_cast<_QVX_MATERIAL*>(block);
  else
    s.OBJ = static_cast<_QVX_OBJECT*>(block);
}

}  // namespace

void _QVX_READCHUNK(_QVX_SCENE& SCENE, uint8_t code, uint8_t id) {
  int32_t head[4];
  if (fread(head, 1, sizeof head, g_file) != sizeof head) {
    stop_walk(id);
    return;
  }
  const int32_t count = head[0], size = head[1], packed = head[2], index = head[3];

  // The bytes that follow the header: the packed bytes when packed, else the payload.
  const int32_t stored = packed != 0 ? packed : size;
  if (stored < 0) {
    chunk_line(id, index, "dropped: negative size");
    return;
  }
  if (stored > remaining()) {
    stop_walk(id);
    return;
  }
  if (code > 13) {
    skip(stored);
    chunk_line(id, index, "dropped: element type " + std::to_string(code));
    return;
  }
  if (int64_t(_QVX_ELEMENTSIZE[code]) * count != size) LOG("Chunk size corruption !");
  if (packed != 0) {
    // No packing method is defined: the packed bytes are skipped and nothing is filled.
    skip(stored);
    chunk_line(id, index, "skipped: packed payload");
    return;
  }
  std::string tag, reason;
  Dest d = resolve(SCENE, id, index, tag, reason);
  if (!reason.empty()) {
    skip(size);
    chunk_line(id, index, reason);
    return;
  }
  if (d.kind == ARRAY) {
    // An array's payload is read straight into its new block: the bytes are the same as through a
    // temporary block, with one copy less of the largest chunks.
    void* block = nullptr;
    if (size > 0) {
      const std::string t = tag + d.words;
      block = SYS_MEMGET ? SYS_MEMGET(static_cast<size_t>(size), t.c_str()) : nullptr;
      if (block == nullptr) {
        skip(size);
        chunk_line(id, index, "dropped: no memory for its array");
        return;
      }
      if (fread(block, 1, static_cast<size_t>(size), g_file) != static_cast<size_t>(size)) {
        if (SYS_MEMFREE) SYS_MEMFREE(&block);
        stop_walk(id);
        return;
      }
    }
    *d.array = block;
    if (block != nullptr) g_arrays[block] = size;
    return;
  }

  uint8_t* temp = static_cast<uint8_t*>(_QVX_ALLOCTEMP(static_cast<size_t>(size) + 16, "qvxloader temp data"));
  if (temp == nullptr) {
    skip(size);
    chunk_line(id, index, "dropped: no memory for its payload");
    return;
  }
  if (fread(temp, 1, static_cast<size_t>(size), g_file) != static_cast<size_t>(size)) {
    _QVX_RELEASETEMP(temp);
    stop_walk(id);
    return;
  }
  if (d.kind == FIELD || d.kind == COUNT) {
    if (static_cast<size_t>(size) > d.width)
      chunk_line(id, index, "dropped: " + std::to_string(size) + " bytes for a field of " + std::to_string(d.width));
    else if (d.kind == FIELD)
      memcpy(d.addr, temp, static_cast<size_t>(size));
    else
      read_count(SCENE, id, index, d, temp, size);
  }
  _QVX_RELEASETEMP(temp);
}

void qvx_walk_chunks(_QVX_SCENE& SCENE, FILE* file, const std::string& name) {
  g_file = file;
  g_name = name;
  g_stop = false;
  fseek(file, 0, SEEK_END);
  long end = ftell(file);
  g_filesize = end < 0 ? 0 : end;
  fseek(file, 0, SEEK_SET);
  while (!g_stop) {
    uint8_t tag[4];
    size_t n = fread(tag, 1, sizeof tag, file);
    if (n == 0) break;  // the end of the file
    if (n < sizeof tag) {
      LOG(g_name + ": file ends inside a chunk tag, reading stopped");
      break;
    }
    // Anything that is not a tag is skipped four bytes at a time.
    if (tag[0] == kTag0 && tag[1] == kTag1) _QVX_READCHUNK(SCENE, tag[2], tag[3]);
  }
  g_file = nullptr;
}

bool qvx_read_scene_file(_QVX_SCENE& SCENE, const std::string& name) {
  FILE* f = path_fopen(name.c_str(), "rb");
  if (f == nullptr) {
    LOG("File (" + name + ") not found.");
    return false;
  }
  qvx_walk_chunks(SCENE, f, name);
  fclose(f);
  return true;
}

int64_t qvx_array_bytes(const void* field) {
  auto it = g_arrays.find(*static_cast<void* const*>(field));
  return it == g_arrays.end() ? -1 : it->second;
}

void qvx_array_made(const void* block, int64_t bytes) {
  if (block != nullptr) g_arrays[block] = bytes;
}

void qvx_array_freed(const void* block) { g_arrays.erase(block); }

// ---------------------------------------------------------------------------------------------------
// Writer

void _QVX_WRITECHUNK(uint8_t code, uint8_t id, int32_t count, int32_t index, const void* data) {
  if (g_file == nullptr) return;
  const int32_t size = (code <= 13 ? _QVX_ELEMENTSIZE[code] : 0) * count;
  uint8_t head[4] = {kTag0, kTag1, code, id};
  const int32_t rest[4] = {count, size, 0, index};
  bool ok = fwrite(head, 1, 4, g_file) == 4 && fwrite(rest, 1, 16, g_file) == 16;
  if (size > 0) {
    if (data != nullptr) {
      ok = ok && fwrite(data, 1, static_cast<size_t>(size), g_file) == static_cast<size_t>(size);
    } else {
      static const uint8_t zeros[4096] = {};
      for (int32_t left = size; left > 0 && ok; left -= 4096) {
        size_t n = left < 4096 ? static_cast<size_t>(left) : 4096;
        ok = fwrite(zeros, 1, n, g_file) == n;
      }
    }
  }
  if (!ok) g_write_failed = true;
}

namespace {

// Every chunk of SCENE in file order; EMIT(code, id, count, index, data) is called for each.
template <typename Emit>
void scene_chunks(const _QVX_SCENE& s, int32_t numofchunks, Emit emit) {
  emit(3, 87, 1, 0, &numofchunks);
  emit(1, 1, 1, 0, &qvx_file_version_a);
  emit(1, 2, 1, 0, &qvx_file_version_b);
  emit(8, 3, 1, 0, &s.NAME);
  emit(3, 4, 1, 0, &s.FRAMES);
  emit(3, 5, 1, 0, &s.MATERIALS);
  emit(3, 6, 1, 0, &s.OBJECTS);
  emit(4, 7, 1, 0, &s.CAMFOV);
  emit(4, 8, 1, 0, &s.CAMNEAR);
  emit(4, 9, 1, 0, &s.CAMFAR);
  emit(3, 10, 1, 0, &s.CAMPOSKEYS);
  emit(3, 11, 1, 0, &s.CAMTARGETKEYS);
  emit(4, 84, 1, 0, &s.DRAWDISTANCE);
  emit(4, 90, 1, 0, &s.SHADOWVALUE);
  for (int32_t n = 0; s.MATERIAL != nullptr && n < s.MATERIALS; ++n) {
    const _QVX_MATERIAL& m = s.MATERIAL[n];
    emit(8, 12, 1, n, &m.NAME);
    emit(8, 13, 1, n, &m.TEXTNAME);
    emit(8, 14, 1, n, &m.ENVTEXTNAME);
    emit(4, 15, 1, n, &m.TRANSPARENCY);
    emit(4, 16, 1, n, &m.UTILE);
    emit(4, 17, 1, n, &m.VTILE);
    emit(4, 18, 1, n, &m.ALPHATEST);
    emit(4, 19, 1, n, &m.CONSTANTALPHA);
    emit(4, 20, 1, n, &m.FLARESIZE);
    emit(4, 92, 1, n, &m.ENVMAPALPHA);
    emit(6, 93, 1, n, &m.ENVMAPCOLOR);
    emit(13, 94, 1, n, &m.ENVMODE);
    emit(3, 21, 1, n, &m.MAGTYPE);
    emit(3, 22, 1, n, &m.SHINE);
    emit(13, 23, 1, n, &m.ENVMAP);
    emit(13, 24, 1, n, &m.RECEIVELIGHT);
    emit(13, 25, 1, n, &m.TEXTURED);
    emit(1, 26, 1, n, &m.DEPTHTEST);
    emit(1, 82, 1, n, &m.DEPTHMODE);
    emit(1, 27, 1, n, &m.BLEND);
    emit(1, 28, 1, n, &m.TEXTUREWRAP);
    emit(1, 29, 1, n, &m.TEXTURETYPE);
    emit(6, 30, 1, n, &m.AMBIENT);
    emit(6, 31, 1, n, &m.DIFFUSE);
    emit(6, 32, 1, n, &m.SPECULAR);
  }
  for (int32_t n = 0; s.OBJ != nullptr && n < s.OBJECTS; ++n) {
    const _QVX_OBJECT& o = s.OBJ[n];
    emit(8, 33, 1, n, &o.NAME);
    emit(3, 34, 1, n, &o.VERTICES);
    emit(3, 35, 1, n, &o.FACES);
    emit(3, 36, 1, n, &o.MATERIAL);
    emit(3, 37, 1, n, &o.POSKEYS);
    emit(3, 38, 1, n, &o.ROTKEYS);
    emit(3, 39, 1, n, &o.SCALEKEYS);
    emit(3, 40, 1, n, &o.STRIPLENGTH);
    emit(3, 41, 1, n, &o.PASSNO);
    emit(13, 42, 1, n, &o.TEXTURE);
    emit(13, 43, 1, n, &o.COLOR);
    emit(13, 44, 1, n, &o.NORMALS);
    emit(13, 45, 1, n, &o.VISIBLE);
    emit(13, 46, 1, n, &o.BACKFACECULL);
    emit(13, 88, 1, n, &o.CASTSHADOW);
    emit(13, 89, 1, n, &o.RECEIVESHADOW);
    emit(1, 83, 1, n, &o.LOD);
    emit(1, 47, 1, n, &o.RENDERMODE);
    emit(12, 48, 1, n, &o.INITMATRIX);
    emit(6, 49, 1, n, &o.POS);
    emit(6, 91, 1, n, &o.UVDELTA);
    emit(13, 95, 1, n, &o.USEFOG);
    emit(1, 96, 1, n, &o.FOGMODE);
    emit(6, 97, 1, n, &o.FOGPARAM);
    emit(7, 98, 1, n, &o.FOGCOLOR);
    emit(8, 59, 1, n, &o.PARTICLE.TEXTURENAME);
    emit(3, 60, 1, n, &o.PARTICLE.NEWPARTICLE);
    emit(4, 61, 1, n, &o.PARTICLE.POWER);
    emit(4, 62, 1, n, &o.PARTICLE.DELTAPOWER);
    emit(4, 63, 1, n, &o.PARTICLE.SIZE);
    emit(13, 64, 1, n, &o.PARTICLE.ENABLED);
    emit(1, 65, 1, n, &o.PARTICLE.COLORATTRIB);
    emit(6, 66, 1, n, &o.PARTICLE.DELTAVECTOR);
    emit(6, 67, 1, n, &o.PARTICLE.DELTAVECTORSPREAD);
    emit(6, 68, 1, n, &o.PARTICLE.COLOR);
    emit(6, 69, 1, n, &o.PARTICLE.COLORSPREAD);
    emit(2, 50, o.STRIPLENGTH, n, o.STRIP);
    emit(6, 51, o.VERTICES, n, o.VERTEX);
    emit(9, 52, o.FACES, n, o.FACE);
    emit(9, 99, o.FACES, n, o.ORIG_FACE);
    // An object without a connectivity table is written as having no neighbours (-1) rather than as
    // every edge meeting face 0.
    std::vector<_QVX_FACE> no_neighbours;
    if (o.NEIGHBOUR == nullptr && o.FACES > 0) no_neighbours.assign(size_t(o.FACES), _QVX_FACE{-1, -1, -1});
    emit(9, 86, o.FACES, n, o.NEIGHBOUR != nullptr ? o.NEIGHBOUR : no_neighbours.data());
    if (o.COLOR) emit(6, 53, o.VERTICES, n, o.CVERTEX);
    if (o.TEXTURE) emit(5, 54, o.VERTICES, n, o.TEXCOORD);
    if (o.NORMALS) emit(6, 55, o.VERTICES, n, o.VERTEXNORMAL);
    if (o.POSKEYS > 0) emit(10, 56, o.POSKEYS, n, o.POSITION);
    if (o.ROTKEYS > 0) emit(11, 57, o.ROTKEYS, n, o.ROTATE);
    if (o.SCALEKEYS > 0) emit(10, 58, o.SCALEKEYS, n, o.SCALE);
  }
  if (s.CAMPOSKEYS > 0) emit(10, 70, s.CAMPOSKEYS, 0, s.CAMPOSITION);
  if (s.CAMTARGETKEYS > 0) emit(10, 71, s.CAMTARGETKEYS, 0, s.CAMTARGET);
  for (int32_t n = 0; n < 8; ++n) {
    const _QVX_LIGHT& l = s.LIGHT[n];
    emit(8, 72, 1, n, &l.NAME);
    emit(3, 73, 1, n, &l.POSKEYS);
    emit(13, 74, 1, n, &l.ENABLED);
    emit(6, 75, 1, n, &l.POS);
    emit(6, 76, 1, n, &l.AMBIENT);
    emit(6, 77, 1, n, &l.DIFFUSE);
    emit(6, 78, 1, n, &l.SPECULAR);
    if (l.POSKEYS > 0) emit(10, 79, l.POSKEYS, n, l.POSITION);
  }
}

}  // namespace

bool _QVX_SAVESCENE(const _QVX_SCENE& SCENE, const std::string& name) {
  // NUMOFCHUNKS is the number of chunks in the file: count them first.
  int32_t chunks = 0;
  scene_chunks(SCENE, 0, [&](uint8_t, uint8_t, int32_t, int32_t, const void*) { ++chunks; });

  FILE* f = path_fopen(name.c_str(), "wb");
  if (f == nullptr) {
    LOG("File (" + name + ") could not be created.");
    return false;
  }
  g_file = f;
  g_write_failed = false;
  scene_chunks(SCENE, chunks, [](uint8_t code, uint8_t id, int32_t count, int32_t index, const void* data) {
    _QVX_WRITECHUNK(code, id, count, index, data);
  });
  g_file = nullptr;
  if (fclose(f) != 0) g_write_failed = true;
  if (g_write_failed) {
    LOG("File (" + name + ") could not be written.");
    return false;
  }
  return true;
}
