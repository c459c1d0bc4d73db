// The start-up of the program's units, in their fixed order.
#include "demo/units.h"

#include "Modules/Base/Base.h"
#include "Modules/WM/WM.h"

void UNITS_START() {
  BASE_init();
  WM_init();
}
