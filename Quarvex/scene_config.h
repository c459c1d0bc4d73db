// The scene configuration file: a text file of key=value lines naming the tunable settings of a loaded
// scene (camera lens, materials, objects with their particle settings, lights). Records are addressed by
// their NAME, not by position.
#pragma once
#include <stdio.h>

#include <string>

#include "Quarvex/records.h"

// Creates or replaces the file NAME with every setting of SCENE, the comment head that explains the
// material codes, and the blend and pass lines proposed from the materials' texture types. A file that
// can't be created or written gives one log line.
void _QVX_SAVECONFIG(const _QVX_SCENE& SCENE, const std::string& NAME);
// The same onto an open stream (not closed here); false when a write failed.
bool qvx_save_config_file(const _QVX_SCENE& SCENE, FILE* file);

// Applies the file NAME to SCENE (after _QVX_LOADSCENE, before _QVX_LOADTEXTURES): every line sets the
// one field it names; then MAXPASS follows the objects' pass numbers. A missing file leaves SCENE as it
// is after the "not found" line.
void _QVX_LOADCONFIG(_QVX_SCENE& SCENE, const std::string& NAME);
// The same from an open stream (not closed here); NAME names it in the log.
void qvx_load_config_file(_QVX_SCENE& SCENE, FILE* file, const std::string& NAME);

// The kind of value a property takes, for callers that check a file before applying it: SECTION is
// "camera" (properties "camerafov", "cameranear", "camerafar"), "material", "object" or "light";
// unknown for a property the section does not have. Integers kept modulo 256 count as integers.
enum class qvx_config_kind { unknown, real, integer, byte, boolean, vector, text };
qvx_config_kind qvx_config_property_kind(const std::string& section, const std::string& property);
