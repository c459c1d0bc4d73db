// A small program on the real bindings: starts the units, runs the start procedures and ends through the
// stop procedures, so tests can read the log and the exit code of each road (modules present or not).
#include "Modules/Base/Base.h"
#include "demo/units.h"

int main() {
  demo_units_start();
  SYS_SYSINIT();
  SYS_SYSEXIT(0);
}
