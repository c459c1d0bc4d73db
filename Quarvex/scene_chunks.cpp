// The .qvx chunk table, and the chunk reader and writer that follow it.
#include "Quarvex/scene_chunks.h"

#include <stdlib.h>
#include <string.h>

#include <unordered_map>
#include <utility>
#include <vector>

#include "Modules/Base/Base.h"
#include "Quarvex/scene_memory.h"
#include "path_open.h"

uint8_t qvx_file_version_a = 1;
uint8_t qvx_file_version_b = 2;

// ---------------------------------------------------------------------------------------------------
// The chunk table

namespace {

using scope = qvx_chunk_scope;
using step = qvx_chunk_step;
using when = qvx_chunk_when;
using value = qvx_chunk_value;

constexpr qvx_chunk_row field_row(uint8_t id, qvx_element code, scope sc, const char* name, size_t offset,
                                  size_t width, step st, value v = value::field) {
  return qvx_chunk_row{id,     code, sc, qvx_chunk_kind::field, name, uint32_t(offset), uint32_t(width), "", 0, 0,
                       0,      st,   when::always, 0, v};
}

constexpr qvx_chunk_row array_row(uint8_t id, qvx_element code, scope sc, const char* name, size_t offset,
                                  const char* tag, size_t count_offset, step st, when w, size_t flag_offset = 0,
                                  value v = value::field) {
  return qvx_chunk_row{id, code, sc, qvx_chunk_kind::array, name, uint32_t(offset), 0, tag, uint32_t(count_offset), 0,
                       0,  st,   w,  uint32_t(flag_offset), v};
}

constexpr qvx_chunk_row records_row(uint8_t id, scope sc, const char* name, size_t offset, const char* tag,
                                    size_t array_offset, size_t record_size) {
  return qvx_chunk_row{id, qvx_element_int, sc, qvx_chunk_kind::records, name, uint32_t(offset), 4, tag, 0,
                       uint32_t(array_offset), uint32_t(record_size), step::scene, when::always, 0, value::field};
}

#define VYR_WIDTH(R, f) sizeof(std::declval<R&>().f)
// A field of the scene, a material, an object or a light, written in step ST.
#define VYR_SCENE(id, code, f, ...) \
  field_row(id, qvx_element_##code, scope::scene, #f, offsetof(_QVX_SCENE, f), VYR_WIDTH(_QVX_SCENE, f), __VA_ARGS__)
#define VYR_MATERIAL(id, code, f)                                                                                   \
  field_row(id, qvx_element_##code, scope::material, #f, offsetof(_QVX_MATERIAL, f), VYR_WIDTH(_QVX_MATERIAL, f), \
            step::materials)
#define VYR_OBJECT(id, code, f, st) \
  field_row(id, qvx_element_##code, scope::object, #f, offsetof(_QVX_OBJECT, f), VYR_WIDTH(_QVX_OBJECT, f), st)
#define VYR_LIGHT(id, code, f) \
  field_row(id, qvx_element_##code, scope::light, #f, offsetof(_QVX_LIGHT, f), VYR_WIDTH(_QVX_LIGHT, f), step::lights)
// An array of an object, written with COUNT elements when W holds; the _IF form when the object's
// byte field FLAG is set.
#define VYR_OBJECT_ARRAY(id, code, f, tag, count, w)                                                           \
  array_row(id, qvx_element_##code, scope::object, #f, offsetof(_QVX_OBJECT, f), tag, offsetof(_QVX_OBJECT, count), \
            step::objects, w)
#define VYR_OBJECT_ARRAY_IF(id, code, f, tag, count, flag)                                                        \
  array_row(id, qvx_element_##code, scope::object, #f, offsetof(_QVX_OBJECT, f), tag, offsetof(_QVX_OBJECT, count), \
            step::objects, when::flag_set, offsetof(_QVX_OBJECT, flag))

// Every chunk id with a destination, in the order the writer writes them. Ids 0, 85 and those above 99
// have none: their payload is read and dropped.
constexpr qvx_chunk_row kTable[] = {
    // The scene's fields, the count of chunks first.
    VYR_SCENE(87, int, NUMOFCHUNKS, step::scene, value::chunk_total),
    VYR_SCENE(1, byte, MAJORVERSION, step::scene, value::format_major),
    VYR_SCENE(2, byte, MINORVERSION, step::scene, value::format_minor),
    VYR_SCENE(3, string, NAME, step::scene),
    VYR_SCENE(4, int, FRAMES, step::scene),
    records_row(5, scope::scene, "MATERIALS", offsetof(_QVX_SCENE, MATERIALS), " materials",
                offsetof(_QVX_SCENE, MATERIAL), sizeof(_QVX_MATERIAL)),
    records_row(6, scope::scene, "OBJECTS", offsetof(_QVX_SCENE, OBJECTS), " objects", offsetof(_QVX_SCENE, OBJ),
                sizeof(_QVX_OBJECT)),
    VYR_SCENE(7, float, CAMFOV, step::scene),
    VYR_SCENE(8, float, CAMNEAR, step::scene),
    VYR_SCENE(9, float, CAMFAR, step::scene),
    VYR_SCENE(10, int, CAMPOSKEYS, step::scene),
    VYR_SCENE(11, int, CAMTARGETKEYS, step::scene),
    VYR_SCENE(84, float, DRAWDISTANCE, step::scene),
    VYR_SCENE(90, float, SHADOWVALUE, step::scene),

    // Each material.
    VYR_MATERIAL(12, string, NAME),
    VYR_MATERIAL(13, string, TEXTNAME),
    VYR_MATERIAL(14, string, ENVTEXTNAME),
    VYR_MATERIAL(15, float, TRANSPARENCY),
    VYR_MATERIAL(16, float, UTILE),
    VYR_MATERIAL(17, float, VTILE),
    VYR_MATERIAL(18, float, ALPHATEST),
    VYR_MATERIAL(19, float, CONSTANTALPHA),
    VYR_MATERIAL(20, float, FLARESIZE),
    VYR_MATERIAL(92, float, ENVMAPALPHA),
    VYR_MATERIAL(93, vector, ENVMAPCOLOR),
    VYR_MATERIAL(94, bool, ENVMODE),
    VYR_MATERIAL(21, int, MAGTYPE),
    VYR_MATERIAL(22, int, SHINE),
    VYR_MATERIAL(23, bool, ENVMAP),
    VYR_MATERIAL(24, bool, RECEIVELIGHT),
    VYR_MATERIAL(25, bool, TEXTURED),
    VYR_MATERIAL(26, byte, DEPTHTEST),
    VYR_MATERIAL(82, byte, DEPTHMODE),
    VYR_MATERIAL(27, byte, BLEND),
    VYR_MATERIAL(28, byte, TEXTUREWRAP),
    VYR_MATERIAL(29, byte, TEXTURETYPE),
    VYR_MATERIAL(30, vector, AMBIENT),
    VYR_MATERIAL(31, vector, DIFFUSE),
    VYR_MATERIAL(32, vector, SPECULAR),

    // Each object: its fields, its particle settings, its arrays.
    VYR_OBJECT(33, string, NAME, step::objects),
    VYR_OBJECT(34, int, VERTICES, step::objects),
    VYR_OBJECT(35, int, FACES, step::objects),
    VYR_OBJECT(36, int, MATERIAL, step::objects),
    VYR_OBJECT(37, int, POSKEYS, step::objects),
    VYR_OBJECT(38, int, ROTKEYS, step::objects),
    VYR_OBJECT(39, int, SCALEKEYS, step::objects),
    VYR_OBJECT(40, int, STRIPLENGTH, step::objects),
    VYR_OBJECT(41, int, PASSNO, step::objects),
    VYR_OBJECT(42, bool, TEXTURE, step::objects),
    VYR_OBJECT(43, bool, COLOR, step::objects),
    VYR_OBJECT(44, bool, NORMALS, step::objects),
    VYR_OBJECT(45, bool, VISIBLE, step::objects),
    VYR_OBJECT(46, bool, BACKFACECULL, step::objects),
    VYR_OBJECT(88, bool, CASTSHADOW, step::objects),
    VYR_OBJECT(89, bool, RECEIVESHADOW, step::objects),
    VYR_OBJECT(83, byte, LOD, step::objects),
    VYR_OBJECT(47, byte, RENDERMODE, step::objects),
    VYR_OBJECT(48, matrix, INITMATRIX, step::objects),
    VYR_OBJECT(49, vector, POS, step::objects),
    VYR_OBJECT(91, vector, UVDELTA, step::objects),
    VYR_OBJECT(95, bool, USEFOG, step::objects),
    VYR_OBJECT(96, byte, FOGMODE, step::objects),
    VYR_OBJECT(97, vector, FOGPARAM, step::objects),
    VYR_OBJECT(98, rgba, FOGCOLOR, step::objects),
    VYR_OBJECT(59, string, PARTICLE.TEXTURENAME, step::objects),
    VYR_OBJECT(60, int, PARTICLE.NEWPARTICLE, step::objects),
    VYR_OBJECT(61, float, PARTICLE.POWER, step::objects),
    VYR_OBJECT(62, float, PARTICLE.DELTAPOWER, step::objects),
    VYR_OBJECT(63, float, PARTICLE.SIZE, step::objects),
    VYR_OBJECT(64, bool, PARTICLE.ENABLED, step::objects),
    VYR_OBJECT(65, byte, PARTICLE.COLORATTRIB, step::objects),
    VYR_OBJECT(66, vector, PARTICLE.DELTAVECTOR, step::objects),
    VYR_OBJECT(67, vector, PARTICLE.DELTAVECTORSPREAD, step::objects),
    VYR_OBJECT(68, vector, PARTICLE.COLOR, step::objects),
    VYR_OBJECT(69, vector, PARTICLE.COLORSPREAD, step::objects),
    VYR_OBJECT_ARRAY(50, strip, STRIP, " triangle strip", STRIPLENGTH, when::always),
    VYR_OBJECT_ARRAY(51, vector, VERTEX, " vertex vectors", VERTICES, when::always),
    VYR_OBJECT_ARRAY(52, face, FACE, " face list", FACES, when::always),
    VYR_OBJECT_ARRAY(99, face, ORIG_FACE, " orignal face list", FACES, when::always),
    array_row(86, qvx_element_face, scope::object, "NEIGHBOUR", offsetof(_QVX_OBJECT, NEIGHBOUR), " connectivity list",
              offsetof(_QVX_OBJECT, FACES), step::objects, when::always, 0, value::unlinked),
    VYR_OBJECT_ARRAY_IF(53, vector, CVERTEX, " vertex color list", VERTICES, COLOR),
    VYR_OBJECT_ARRAY_IF(54, textcoord, TEXCOORD, " UV coordinates", VERTICES, TEXTURE),
    VYR_OBJECT_ARRAY_IF(55, vector, VERTEXNORMAL, " vertex normals", VERTICES, NORMALS),
    VYR_OBJECT_ARRAY(56, keyvector, POSITION, " position vectors", POSKEYS, when::count_positive),
    VYR_OBJECT_ARRAY(57, keyquat, ROTATE, " rotation quats", ROTKEYS, when::count_positive),
    VYR_OBJECT_ARRAY(58, keyvector, SCALE, " scale vectors", SCALEKEYS, when::count_positive),

    // The camera tracks, after all objects.
    array_row(70, qvx_element_keyvector, scope::scene, "CAMPOSITION", offsetof(_QVX_SCENE, CAMPOSITION),
              " camera positions", offsetof(_QVX_SCENE, CAMPOSKEYS), step::camera_tracks, when::count_positive),
    array_row(71, qvx_element_keyvector, scope::scene, "CAMTARGET", offsetof(_QVX_SCENE, CAMTARGET),
              " camera target positions", offsetof(_QVX_SCENE, CAMTARGETKEYS), step::camera_tracks,
              when::count_positive),

    // Each of the 8 lights.
    VYR_LIGHT(72, string, NAME),
    VYR_LIGHT(73, int, POSKEYS),
    VYR_LIGHT(74, bool, ENABLED),
    VYR_LIGHT(75, vector, POS),
    VYR_LIGHT(76, vector, AMBIENT),
    VYR_LIGHT(77, vector, DIFFUSE),
    VYR_LIGHT(78, vector, SPECULAR),
    array_row(79, qvx_element_keyvector, scope::light, "POSITION", offsetof(_QVX_LIGHT, POSITION),
              " light positions", offsetof(_QVX_LIGHT, POSKEYS), step::lights, when::count_positive),

    // Read like the others, never written.
    VYR_OBJECT(80, bool, SELECTED, step::never),
    VYR_OBJECT(81, bool, PICKED, step::never),
};

#undef VYR_WIDTH
#undef VYR_SCENE
#undef VYR_MATERIAL
#undef VYR_OBJECT
#undef VYR_LIGHT
#undef VYR_OBJECT_ARRAY
#undef VYR_OBJECT_ARRAY_IF

// What the table must hold for the reader and the writer to be each other's inverse: ids appear once,
// the steps come in file order, and a field's width is its element size, so a chunk the writer makes
// is copied back whole.
constexpr bool table_is_sound() {
  bool seen[256] = {};
  step last = step::scene;
  for (const qvx_chunk_row& r : kTable) {
    if (r.id == 0 || seen[r.id] || r.code > 13 || r.step < last) return false;
    seen[r.id] = true;
    last = r.step;
    if (r.kind != qvx_chunk_kind::array && int32_t(r.width) != _QVX_ELEMENTSIZE[r.code]) return false;
  }
  return true;
}
static_assert(table_is_sound(), "the chunk table has a duplicate id, a step out of order or a field "
                                "narrower or wider than its element type");

// The rows of each writer step: a run of the table, since the steps come in order. The rows that are
// written for every record are counted; those written under a condition are listed (at most 8 a step;
// more fail to compile).
struct StepRows {
  const qvx_chunk_row* begin = nullptr;
  const qvx_chunk_row* end = nullptr;
  int32_t always = 0;
  const qvx_chunk_row* conditional[8] = {};
  int32_t conditionals = 0;
};
constexpr StepRows rows_of(step st) {
  const size_t n = sizeof kTable / sizeof kTable[0];
  size_t b = 0;
  while (b < n && kTable[b].step != st) ++b;
  size_t e = b;
  while (e < n && kTable[e].step == st) ++e;
  StepRows rows;
  rows.begin = kTable + b;
  rows.end = kTable + e;
  for (size_t i = b; i < e; ++i) {
    if (kTable[i].when == when::always)
      rows.always++;
    else
      rows.conditional[rows.conditionals++] = &kTable[i];
  }
  return rows;
}
constexpr StepRows kStepRows[] = {rows_of(step::scene), rows_of(step::materials), rows_of(step::objects),
                                  rows_of(step::camera_tracks), rows_of(step::lights)};

// The rows by chunk id, built at compile time.
struct IdIndex {
  const qvx_chunk_row* row[256] = {};
  constexpr IdIndex() {
    for (const qvx_chunk_row& r : kTable) row[r.id] = &r;
  }
};
constexpr IdIndex g_by_id;

}  // namespace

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

// The record that chunk ROW with record INDEX fills, or nil with REASON set when there is no such record.
uint8_t* record_of(_QVX_SCENE& s, const qvx_chunk_row& row, int32_t index, std::string& reason) {
  switch (row.scope) {
    case qvx_chunk_scope::scene:
      return reinterpret_cast<uint8_t*>(&s);
    case qvx_chunk_scope::material:
      if (s.MATERIAL == nullptr || index < 0 || index >= s.MATERIALS) break;
      return reinterpret_cast<uint8_t*>(&s.MATERIAL[index]);
    case qvx_chunk_scope::object:
      if (s.OBJ == nullptr || index < 0 || index >= s.OBJECTS) break;
      return reinterpret_cast<uint8_t*>(&s.OBJ[index]);
    case qvx_chunk_scope::light:
      if (index < 0 || index > 7) break;
      return reinterpret_cast<uint8_t*>(&s.LIGHT[index]);
  }
  switch (row.scope) {
    case qvx_chunk_scope::material: reason = "dropped: no material with that index"; break;
    case qvx_chunk_scope::object: reason = "dropped: no object with that index"; break;
    default: reason = "dropped: no light with that index"; break;
  }
  return nullptr;
}

// The allocation tag of a new block for chunk ROW of record INDEX: the scene's NAME, for a record's
// array one blank and the record's NAME, then the row's words.
std::string block_tag(const _QVX_SCENE& s, const qvx_chunk_row& row, int32_t index) {
  std::string tag = ss_str(s.NAME);
  switch (row.scope) {
    case qvx_chunk_scope::scene: break;
    case qvx_chunk_scope::material: tag += " " + ss_str(s.MATERIAL[index].NAME); break;
    case qvx_chunk_scope::object: tag += " " + ss_str(s.OBJ[index].NAME); break;
    case qvx_chunk_scope::light: tag += " " + ss_str(s.LIGHT[index].NAME); break;
  }
  return tag + row.tag;
}

// A records row (the materials or objects count): the count, then a fresh array of that many zeroed
// records in the row's pointer field.
void read_count(_QVX_SCENE& s, const qvx_chunk_row& row, int32_t index, uint8_t* rec, const uint8_t* data,
                int32_t size) {
  int32_t value;
  memcpy(&value, rec + row.offset, sizeof value);
  memcpy(&value, data, static_cast<size_t>(size));
  // No record can be smaller than one 20-byte chunk header in a file written by the writer, so more
  // records than that cannot come from a sound file and would only make a huge allocation.
  if (value < 0 || value > g_filesize / 20) {
    chunk_line(row.id, index, "dropped: record count " + std::to_string(value) + " out of range");
    return;
  }
  const size_t bytes = size_t(row.record_size) * static_cast<size_t>(value);
  void* block = nullptr;
  if (bytes > 0) {
    const std::string tag = block_tag(s, row, index);
    block = SYS_MEMGET ? SYS_MEMGET(bytes, tag.c_str()) : nullptr;
    if (block == nullptr) {
      chunk_line(row.id, index, "dropped: no memory for " + std::to_string(value) + " records");
      return;
    }
    memset(block, 0, bytes);
  }
  memcpy(rec + row.offset, &value, sizeof value);
  memcpy(rec + row.array_offset, &block, sizeof block);
}

}  // namespace

const qvx_chunk_row* const qvx_chunk_table = kTable;
const size_t qvx_chunk_rows = sizeof kTable / sizeof kTable[0];

const qvx_chunk_row* qvx_chunk_by_id(uint8_t id) { return g_by_id.row[id]; }

const qvx_chunk_row* qvx_chunk_named(qvx_chunk_scope scope, const char* field) {
  for (const qvx_chunk_row& r : kTable)
    if (r.scope == scope && strcmp(r.field, field) == 0) return &r;
  return nullptr;
}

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
  const qvx_chunk_row* row = g_by_id.row[id];
  uint8_t* rec = nullptr;
  if (row != nullptr) {
    std::string reason;
    rec = record_of(SCENE, *row, index, reason);
    if (rec == nullptr) {
      skip(size);
      chunk_line(id, index, reason);
      return;
    }
  }
  if (row != nullptr && row->kind == qvx_chunk_kind::array) {
    // An array's payload is read straight into its new block: the bytes are the same as through a
    // temporary block, with one copy less of the largest chunks.
    void* block = nullptr;
    if (size > 0) {
      const std::string t = block_tag(SCENE, *row, index);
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
    memcpy(rec + row->offset, &block, sizeof block);
    if (block != nullptr) g_arrays[block] = size;
    return;
  }

  // A field, or an id without a destination whose payload is read and dropped.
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
  if (row != nullptr) {
    if (static_cast<uint32_t>(size) > row->width)
      chunk_line(id, index, "dropped: " + std::to_string(size) + " bytes for a field of " + std::to_string(row->width));
    else if (row->kind == qvx_chunk_kind::field)
      memcpy(rec + row->offset, temp, static_cast<size_t>(size));
    else
      read_count(SCENE, *row, index, rec, temp, size);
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

// Whether the writer writes row R of the record at REC; COUNT gets the chunk's element count.
bool row_written(const qvx_chunk_row& r, const uint8_t* rec, int32_t& count) {
  count = 1;
  if (r.kind == qvx_chunk_kind::array) memcpy(&count, rec + r.count_offset, sizeof count);
  if (r.when == when::flag_set) return rec[r.flag_offset] != 0;
  if (r.when == when::count_positive) return count > 0;
  return true;
}

// The number of chunks that step ST writes for the record at REC.
int32_t step_chunks(step st, const uint8_t* rec) {
  const StepRows& rows = kStepRows[size_t(st)];
  int32_t chunks = rows.always, count;
  for (int32_t i = 0; i < rows.conditionals; ++i) chunks += row_written(*rows.conditional[i], rec, count);
  return chunks;
}

// Writes the rows of step ST for record N at REC; EMIT(code, id, count, index, data) is called for each
// chunk. TOTAL is the number of chunks of the file.
template <typename Emit>
void write_step(step st, const uint8_t* rec, int32_t n, const int32_t& total, Emit& emit) {
  const StepRows& rows = kStepRows[size_t(st)];
  std::vector<_QVX_FACE> unlinked;
  for (const qvx_chunk_row* row = rows.begin; row != rows.end; ++row) {
    const qvx_chunk_row& r = *row;
    int32_t count;
    if (!row_written(r, rec, count)) continue;
    const void* data = rec + r.offset;
    if (r.kind == qvx_chunk_kind::array) memcpy(&data, rec + r.offset, sizeof data);
    // An object without a connectivity table is written as having no neighbours (-1) rather than as
    // every edge meeting face 0.
    switch (r.value) {
      case value::field: break;
      case value::format_major: data = &qvx_file_version_a; break;
      case value::format_minor: data = &qvx_file_version_b; break;
      case value::chunk_total: data = &total; break;
      case value::unlinked:
        if (data == nullptr && count > 0) {
          unlinked.assign(size_t(count), _QVX_FACE{-1, -1, -1});
          data = unlinked.data();
        }
        break;
    }
    emit(r.code, r.id, count, n, data);
  }
}

// Calls STEP(step, record, index) for every record of SCENE in the writer's order.
template <typename Step>
void each_record(const _QVX_SCENE& s, Step step_fn) {
  const uint8_t* scene = reinterpret_cast<const uint8_t*>(&s);
  step_fn(step::scene, scene, 0);
  for (int32_t n = 0; s.MATERIAL != nullptr && n < s.MATERIALS; ++n)
    step_fn(step::materials, reinterpret_cast<const uint8_t*>(&s.MATERIAL[n]), n);
  for (int32_t n = 0; s.OBJ != nullptr && n < s.OBJECTS; ++n)
    step_fn(step::objects, reinterpret_cast<const uint8_t*>(&s.OBJ[n]), n);
  step_fn(step::camera_tracks, scene, 0);
  for (int32_t n = 0; n < 8; ++n) step_fn(step::lights, reinterpret_cast<const uint8_t*>(&s.LIGHT[n]), n);
}

}  // namespace

bool _QVX_SAVESCENE(const _QVX_SCENE& SCENE, const std::string& name) {
  // NUMOFCHUNKS is the number of chunks in the file: count them first.
  int32_t chunks = 0;
  each_record(SCENE, [&](step st, const uint8_t* rec, int32_t) { chunks += step_chunks(st, rec); });

  FILE* f = path_fopen(name.c_str(), "wb");
  if (f == nullptr) {
    LOG("File (" + name + ") could not be created.");
    return false;
  }
  g_file = f;
  g_write_failed = false;
  auto emit = [](uint8_t code, uint8_t id, int32_t count, int32_t index, const void* data) {
    _QVX_WRITECHUNK(code, id, count, index, data);
  };
  each_record(SCENE, [&](step st, const uint8_t* rec, int32_t n) { write_step(st, rec, n, chunks, emit); });
  g_file = nullptr;
  if (fclose(f) != 0) g_write_failed = true;
  if (g_write_failed) {
    LOG("File (" + name + ") could not be written.");
    return false;
  }
  return true;
}
