// Objects of a scene by name.
#include "Quarvex/scene_objects.h"

namespace {

// A name argument holds at most 255 characters, as the object names do.
bool name_is(const _QVX_OBJECT& o, const std::string& name) {
  const size_t n = name.size() > 255 ? 255 : name.size();
  return o.NAME.len == n && name.compare(0, n, o.NAME.chars, n) == 0;
}

}  // namespace

void _QVX_ENABLE(_QVX_SCENE& SCENE, const std::string& NAME) {
  for (int32_t i = 0; i < SCENE.OBJECTS; i++) {
    if (name_is(SCENE.OBJ[i], NAME)) SCENE.OBJ[i].VISIBLE = 1;
  }
}

void _QVX_DISABLE(_QVX_SCENE& SCENE, const std::string& NAME) {
  for (int32_t i = 0; i < SCENE.OBJECTS; i++) {
    if (name_is(SCENE.OBJ[i], NAME)) SCENE.OBJ[i].VISIBLE = 0;
  }
}

int32_t _QVX_INDEXBYNAME(const _QVX_SCENE& SCENE, const std::string& NAME) {
  int32_t result = 65535;
  for (int32_t i = 0; i < SCENE.OBJECTS; i++) {
    if (name_is(SCENE.OBJ[i], NAME)) result = i;
  }
  return result;
}
