// The scene unit's texture, release and dump operations.
#pragma once
#include <string>

#include "Quarvex/records.h"

// Requests the textures a loaded scene names (materials' textures and environment maps, particle
// textures) from the texture manager, as FOLDER/name, and stores the handles in the records. A
// material whose texture is "$framebuffer$.jpg" gets the frame-buffer texture of slot 0 instead.
void _QVX_LOADTEXTURES(_QVX_SCENE& scene, const std::string& folder);
// Gives back every request _QVX_LOADTEXTURES made, in the same order; clears no field.
void _QVX_FREETEXTURES(_QVX_SCENE& scene);
// Releases everything the scene load took: every array (each the way it was taken), the buffer
// objects; the pointers and counts are cleared, so the record can no longer be drawn. The particle
// pool and the textures have their own release operations.
void _QVX_FREESCENE(_QVX_SCENE& scene);
// Writes the vertices of every object to BASENAME + "v" and the faces to BASENAME + "f", as text
// lines ending in CR LF.
void _QVX_DUMPMESH(const _QVX_SCENE& scene, const std::string& basename);
