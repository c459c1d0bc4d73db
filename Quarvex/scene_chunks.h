// The .qvx scene container: a flat run of tagged chunks, each carrying the raw bytes of one record field
// or one array. The reader walks the chunks and copies each payload into the field its id names; the
// writer is its inverse and fixes the chunk order. Both follow the one chunk table below.
#pragma once
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>

#include <string>

#include "Quarvex/records.h"

// Element type codes: what a chunk's payload is made of. The reader uses the code only for the size
// check; the writer stores the code of the chunk's row in the chunk table.
enum qvx_element : uint8_t {
  qvx_element_unused = 0,      // 1 byte; no chunk is written with it
  qvx_element_byte = 1,        // versions, modes, codes
  qvx_element_strip = 2,       // 16-bit unsigned triangle-strip indices
  qvx_element_int = 3,         // 32-bit signed integers: counts, indices, pass numbers
  qvx_element_float = 4,       // single floats
  qvx_element_textcoord = 5,   // _QVX_TEXTCOORD
  qvx_element_vector = 6,      // _QVX_VECTOR, _QVX_RGB, _QVX_FOGPARAM
  qvx_element_rgba = 7,        // _QVX_RGBA
  qvx_element_string = 8,      // length-prefixed 256-byte strings
  qvx_element_face = 9,        // _QVX_FACE
  qvx_element_keyvector = 10,  // _QVX_KEYVECTOR
  qvx_element_keyquat = 11,    // _QVX_KEYQUAT
  qvx_element_matrix = 12,     // _QVX_MATRIX
  qvx_element_bool = 13,       // one-byte booleans
};

// Payload bytes per element, by element type code 0..13.
inline constexpr int32_t _QVX_ELEMENTSIZE[14] = {1, 1, 2, 4, 4, 8, 12, 16, 256, 12, 16, 20, 64, 1};

// The chunk table: one row per chunk id that has a destination. The reader finds a chunk's destination
// through its id's row, the writer writes the rows step by step, and both take the element type from
// it, so a new field of the format is one new row (in scene_chunks.cpp).

// Whose field a chunk fills: the scene, or record n (the chunk's index) of MATERIAL, OBJ or LIGHT.
enum class qvx_chunk_scope : uint8_t { scene, material, object, light };

enum class qvx_chunk_kind : uint8_t {
  field,    // the payload is the field's bytes
  records,  // a record count: the field, then a fresh array of that many zeroed records
  array,    // the payload is a whole array: a new block of the payload's size goes to the pointer field
};

// The writer's steps, in file order: the scene's fields, each material, each object, the camera tracks,
// each of the 8 lights. Within a step the rows are written in table order.
enum class qvx_chunk_step : uint8_t { scene, materials, objects, camera_tracks, lights, never };

// When the writer writes a row within its step.
enum class qvx_chunk_when : uint8_t {
  always,
  flag_set,        // the record's byte at flag_offset is non-zero
  count_positive,  // the array's count (count_offset) is above 0
};

// What the writer stores for a row, where that is not simply the record's field.
enum class qvx_chunk_value : uint8_t {
  field,         // the field (array: count_offset elements from the pointer field)
  format_major,  // the format version the writer stores (qvx_file_version_a)
  format_minor,  // (qvx_file_version_b)
  chunk_total,   // the number of chunks in the file
  unlinked,      // the array, or "no neighbour" (-1) entries when the record has none
};

struct qvx_chunk_row {
  uint8_t id;
  uint8_t code;  // qvx_element
  qvx_chunk_scope scope;
  qvx_chunk_kind kind;
  const char* field;       // the destination's name in its record ("PARTICLE.COLOR")
  uint32_t offset;         // of the field in its record (array: of its pointer field)
  uint32_t width;          // field, records: the field's width in bytes
  const char* tag;         // array, records: the words of the new block's allocation tag
  uint32_t count_offset;   // array: the record's count field that sizes it when written
  uint32_t array_offset;   // records: the scene's pointer field that gets the new records
  uint32_t record_size;    // records: bytes per record
  qvx_chunk_step step;
  qvx_chunk_when when;
  uint32_t flag_offset;    // when == flag_set
  qvx_chunk_value value;
};

// The table's rows in write order; qvx_chunk_rows of them.
extern const qvx_chunk_row* const qvx_chunk_table;
extern const size_t qvx_chunk_rows;
// The row of chunk ID, or nil for an id without a destination.
const qvx_chunk_row* qvx_chunk_by_id(uint8_t id);
// The row that fills FIELD (as the record spells it) in SCOPE, or nil.
const qvx_chunk_row* qvx_chunk_named(qvx_chunk_scope scope, const char* field);

// The file format version the writer stores (1.2).
extern uint8_t qvx_file_version_a;
extern uint8_t qvx_file_version_b;

// Reads one chunk from the unit's open file, which stands just behind the chunk's 4-byte tag, and fills
// its destination in SCENE. Bad chunks are dropped with one log line; a file that ends inside the chunk
// marks the walk as stopped.
void _QVX_READCHUNK(_QVX_SCENE& SCENE, uint8_t code, uint8_t id);

// Walks every chunk of FILE (already open, positioned at its start) into SCENE; NAME is the file's
// name for the log. Does not close FILE.
void qvx_walk_chunks(_QVX_SCENE& SCENE, FILE* file, const std::string& name);

// Opens NAME, walks its chunks into SCENE and closes it. False, after the "not found" line and with
// SCENE unchanged, when the file can't be opened.
bool qvx_read_scene_file(_QVX_SCENE& SCENE, const std::string& name);

// Bytes of the array whose pointer field is at FIELD when the reader (in this or an earlier walk)
// allocated the array the field now holds, or -1 for an array the caller made itself (the load checks
// counts against these sizes).
int64_t qvx_array_bytes(const void* field);
// Records a record array of BYTES bytes that the scene unit took from "SYS_MemGet" outside the walk,
// and forgets one that went back to "SYS_MemFree", so that the sizes above stay true.
void qvx_array_made(const void* block, int64_t bytes);
void qvx_array_freed(const void* block);

// Writes SCENE into the file NAME (replaced when it exists). Needs no GL context. False, with a log
// line, when the file can't be created or written.
bool _QVX_SAVESCENE(const _QVX_SCENE& SCENE, const std::string& name);
// Appends one chunk with packed size 0 to the unit's file: the size is _QVX_ELEMENTSIZE[code] * count
// bytes from DATA (zeros when DATA is nil).
void _QVX_WRITECHUNK(uint8_t code, uint8_t id, int32_t count, int32_t index, const void* data);
