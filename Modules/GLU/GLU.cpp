// The GLU binding: entry points and the start and stop procedures.
#include "Modules/GLU/GLU.h"

#include "Modules/Base/Base.h"

// The list in glu_funcs.inc is expanded twice, first to define the pointers as null and then to
// look each one up by its own name, so both steps stay in agreement.
#define GLU_FUNC(ret, name, params) PFN_##name name = nullptr;
#include "Modules/GLU/glu_funcs.inc"
#undef GLU_FUNC

void* GLULIB = nullptr;

void SYSGLUINIT() {
  GLULIB = SYS_DLOPEN("glu32.dll");
  // Without the library the pointers stay null and start-up continues.
  if (!GLULIB) return;
#define GLU_FUNC(ret, name, params) name = reinterpret_cast<PFN_##name>(SYS_DLGETPROC(GLULIB, #name));
#include "Modules/GLU/glu_funcs.inc"
#undef GLU_FUNC
}

void SYSGLUDONE() {
  if (!GLULIB) return;
  SYS_DLCLOSE(GLULIB);
  GLULIB = nullptr;
}

void GLU_init() {
  SYS_REGISTERINITPROC("GLU unit ...", 3, SYSGLUINIT);
  SYS_REGISTEREXITPROC("Uninit GLU unit ...", 3, SYSGLUDONE);
}
