// vyr: the program entry.
#include "Modules/Base/Base.h"
#include "demo/units.h"

int main() {
  UNITS_START();
  SYS_SYSINIT();
  SYS_SYSEXIT(0);
}
