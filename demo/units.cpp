// The start-up of the program's units, in their fixed order.
#include "demo/units.h"

#include "Modules/Base/Base.h"
#include "Modules/GL/GL.h"
#include "Modules/GLU/GLU.h"
#include "Modules/TL/TL.h"
#include "Modules/WM/WM.h"
#include "Quarvex/txman.h"

void demo_units_start() {
  BASE_init();
  GL_init();
  WM_init();
  TL_init();
  GLU_init();
  txman_init();
  // The engine and the scene unit come last in the order and have nothing to start: their variables
  // begin at their initial values (Quarvex/records.cpp).
}
