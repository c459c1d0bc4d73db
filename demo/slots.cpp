// The program's global slots.
#include "demo/slots.h"

#include "Modules/Base/random.h"

// Holds the storage that the start-up fills; filling the beat offsets makes 1001 calls on the
// shared random generator, so moving it changes later draws.
_QVX_SCENE GYAR01;
_QVX_SCENE GYAR01CAM;
_QVX_SCENE GYAR02;
_QVX_SCENE ROBOT;
_QVX_SCENE GYAR03;
_QVX_SCENE CAMCUTS[18];

ife_interface INTRO;
ife_interface OUTRO;
ife_interface CREDITS;
ife_interface FLASH;
ife_interface BLUR;
ife_interface HATTER;

int32_t BEATOFFSETS[1001];

void demo_fill_beat_offsets() {
  for (int32_t& offset : BEATOFFSETS) offset = static_cast<int32_t>(base_random_range(500));
}
