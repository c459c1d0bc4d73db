// Objects of a scene by name: showing, hiding and finding them. A name argument holds at most 255
// characters, as the object names do.
#pragma once
#include <stdint.h>

#include <string>

#include "Quarvex/records.h"

// Shows (ENABLE) or hides (DISABLE) every object named exactly NAME.
void _QVX_ENABLE(_QVX_SCENE& SCENE, const std::string& NAME);
void _QVX_DISABLE(_QVX_SCENE& SCENE, const std::string& NAME);
// Index of the last object named exactly NAME; 65535 when none is.
int32_t _QVX_INDEXBYNAME(const _QVX_SCENE& SCENE, const std::string& NAME);
