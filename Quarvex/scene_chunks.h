// The .qvx scene container: a flat run of tagged chunks, each carrying the raw bytes of one record field
// or one array. The reader walks the chunks and copies each payload into the field its id names; the
// writer is its inverse and fixes the chunk order.
#pragma once
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>

#include <string>

#include "Quarvex/records.h"

// Payload bytes per element, by element type code 0..13.
extern const int32_t _QVX_ELEMENTSIZE[14];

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
