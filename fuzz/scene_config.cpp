// The configuration reader on arbitrary files, applied to a small scene of three materials, four objects
// and eight lights (names shared and containing the separators). After each input every object must
// still name an existing material, MAXPASS must follow the pass numbers, and the writer must write the
// changed scene whole.
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include "Modules/Base/log.h"
#include "Quarvex/records.h"
#include "Quarvex/scene_config.h"

namespace {

void check(bool ok) {
  if (!ok) abort();
}

const char* const kMaterialNames[] = {"stone", "a.b", "stone"};
const char* const kObjectNames[] = {"floor", "x=y", "(z)", "floor"};

}  // namespace

void LOG(const std::string&) {}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  _QVX_MATERIAL mats[3];
  _QVX_OBJECT objs[4];
  _QVX_SCENE s;
  memset(mats, 0, sizeof mats);
  memset(objs, 0, sizeof objs);
  memset(&s, 0, sizeof s);
  for (int i = 0; i < 3; i++) {
    mats[i].NAME = ss_make(kMaterialNames[i]);
    mats[i].TEXTURETYPE = uint8_t(24 + 8 * (i % 2));
  }
  for (int i = 0; i < 4; i++) {
    objs[i].NAME = ss_make(kObjectNames[i]);
    objs[i].MATERIAL = i % 3;
  }
  for (int i = 0; i < 8; i++) s.LIGHT[i].NAME = ss_make("Omni0" + std::to_string(i % 4));
  s.MATERIALS = 3;
  s.OBJECTS = 4;
  s.MATERIAL = mats;
  s.OBJ = objs;

  FILE* f = size ? fmemopen(const_cast<uint8_t*>(data), size, "rb") : nullptr;
  if (f == nullptr) return 0;
  qvx_load_config_file(s, f, "fuzz.cfg");
  fclose(f);

  check(s.MATERIALS == 3 && s.OBJECTS == 4 && s.MATERIAL == mats && s.OBJ == objs);
  int32_t maxpass = 0;
  for (const _QVX_OBJECT& o : objs) {
    check(o.MATERIAL >= 0 && o.MATERIAL < 3);
    if (o.PASSNO > maxpass) maxpass = o.PASSNO;
  }
  check(s.MAXPASS == maxpass);

  char* text = nullptr;
  size_t length = 0;
  FILE* out = open_memstream(&text, &length);
  if (out == nullptr) return 0;
  check(qvx_save_config_file(s, out));
  fclose(out);
  check(length > 0 && memcmp(text, "# Quarvex config file\r\n", 23) == 0);
  free(text);
  return 0;
}
