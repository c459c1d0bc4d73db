// Stand-ins for outside modules that load but lack what the program calls, built as the libraries the
// module-road tests put into a scratch run tree:
//   VYR_PARTIAL_BASE: a Base services module whose "SYS_PathGet" returns nil.
//   VYR_PARTIAL_TL:   a texture loader module with "txInit" and "txSave" but without "txLoad".
#include <stdint.h>

#define EXPORT extern "C" __attribute__((visibility("default")))

#ifdef VYR_PARTIAL_BASE
EXPORT const char* SYS_PathGet(int32_t, const char*) { return nullptr; }
#endif

#ifdef VYR_PARTIAL_TL
EXPORT int32_t txInit(int32_t) { return 0; }
EXPORT int32_t txSave(int32_t, const char*, void*) { return 0; }
#endif
