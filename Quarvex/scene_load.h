// Scene loading: the chunk walk, then everything drawing needs that the file does not store (camera
// tangents, face normals and centres, connectivity for old files, shadow-volume storage, buffer objects).
#pragma once
#include <stdio.h>

#include <string>

#include "Quarvex/records.h"

// Reads the scene file NAME into SCENE and precalculates. A file that can't be opened leaves SCENE
// unchanged after the "not found" line. Uploads the buffer objects through the GL binding; without
// bound buffer-object entry points (no context) it skips the upload with one log line.
void _QVX_LOADSCENE(_QVX_SCENE& SCENE, const std::string& NAME);
// The same on an open FILE (not closed here); NAME names it in the log.
void qvx_load_scene_file(_QVX_SCENE& SCENE, FILE* file, const std::string& NAME);

// Fills NEIGHBOUR (already allocated, FACES entries) from ORIG_FACE: entry k of face f is the face
// sharing edge k, -1 for none. Gives the table of the pairwise rule (each edge of face i takes the first
// later face j with the same edge; that face's matching edges take i, later i overwriting earlier ones)
// with a sorted edge list instead of comparing every pair of faces.
void _QVX_CALCNEIGHBOURS(_QVX_OBJECT& OBJ);
