// The start-up of the program's units, in their fixed order.
#pragma once

// Base services binding (loads the module), GL binding, window manager binding, texture loader
// binding, GLU binding, texture manager, engine, scene unit. The bindings only register their start
// and stop procedures; SYS_SYSINIT starts them.
void demo_units_start();
