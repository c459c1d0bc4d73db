// The table of the modules linked into the browser build and their exports (modules.h). Each module's
// exports are listed with their own declarations, so a changed signature fails the link instead of
// handing out an address of the wrong type.
#include "modules.h"

#include <stddef.h>
#include <stdint.h>
#include <string.h>
#include <strings.h>

#include "gl_portable.h"
#include "texloader.h"

// The Base services module (platform/base, this table's own module).
struct SYS_CPU_T;
typedef void (*SYS_MemVisit)(const char* tag, size_t size, void* block, void* context);
extern "C" {
void* SYS_DlOpen(const char* name);
void* SYS_DlGetProc(void* handle, const char* name);
void SYS_DlClose(void* handle);
void SYS_DbgLog(const char* text);
void SYS_DbgPrintf(const char* format, ...);
void errClear(void);
void errSetLastError(int32_t code);
int32_t errGetLastError(void);
void* SYS_MemGet(size_t size, const char* tag);
void SYS_MemFree(void** var);
int32_t SYS_MemCount(const char* tag, uint64_t* bytes);
void SYS_MemList(SYS_MemVisit visit, void* context);
const char* SYS_PathGet(int32_t kind, const char* unused);
void SYS_BaseInit(void* handle, int32_t argc, char** argv, SYS_CPU_T** cpu);
void SYS_BaseDone(void);
void SYS_TimerReset(void);
int32_t SYS_TimerGet(void);

// The window manager module (platform/winman).
int32_t wmInit(void);
int32_t wmDone(void);
void* wmGetVideoModes(void);
int32_t wmSetVideoMode(void* mode);
void* wmCreateWindow(const char*, int32_t, int32_t);
int32_t wmDestroyWindow(void*);
int32_t wmOptions(int32_t, int32_t);
int32_t wmShowWindow(void*, int32_t);
void wmUpdate(void);
}

namespace {

struct Export {
  const char* name;
  void* address;
};

#define VYR_EXPORT(f) {#f, reinterpret_cast<void*>(&f)}

const Export base_exports[] = {
    VYR_EXPORT(SYS_DlOpen),     VYR_EXPORT(SYS_DlGetProc),   VYR_EXPORT(SYS_DlClose),
    VYR_EXPORT(SYS_DbgLog),     VYR_EXPORT(SYS_DbgPrintf),   VYR_EXPORT(errClear),
    VYR_EXPORT(errSetLastError), VYR_EXPORT(errGetLastError), VYR_EXPORT(SYS_MemGet),
    VYR_EXPORT(SYS_MemFree),    VYR_EXPORT(SYS_MemCount),    VYR_EXPORT(SYS_MemList),
    VYR_EXPORT(SYS_PathGet),    VYR_EXPORT(SYS_BaseInit),    VYR_EXPORT(SYS_BaseDone),
    VYR_EXPORT(SYS_TimerReset), VYR_EXPORT(SYS_TimerGet),    {nullptr, nullptr},
};

const Export tl_exports[] = {
    VYR_EXPORT(txGetResult),  VYR_EXPORT(txGetVersion), VYR_EXPORT(txInit),    VYR_EXPORT(txOptions),
    VYR_EXPORT(txLoad),       VYR_EXPORT(txLoadMemory), VYR_EXPORT(txFree),    VYR_EXPORT(txSave),
    VYR_EXPORT(txGetDepth),   VYR_EXPORT(txGetImage),   VYR_EXPORT(txGetImageSize),
    VYR_EXPORT(txDup),        VYR_EXPORT(tx24to32),     VYR_EXPORT(tx24to8),   VYR_EXPORT(txIntensity),
    VYR_EXPORT(txScale),      VYR_EXPORT(txBGR2RGB),    {nullptr, nullptr},
};

const Export wm_exports[] = {
    VYR_EXPORT(wmInit),         VYR_EXPORT(wmDone),          VYR_EXPORT(wmGetVideoModes),
    VYR_EXPORT(wmSetVideoMode), VYR_EXPORT(wmCreateWindow),  VYR_EXPORT(wmDestroyWindow),
    VYR_EXPORT(wmOptions),      VYR_EXPORT(wmShowWindow),    VYR_EXPORT(wmUpdate),
    {nullptr, nullptr},
};

#undef VYR_EXPORT

struct Module {
  const char* name;      // the file name the system opens, without its directory
  const Export* exports;  // nil: the portable GL, looked up through its own table
};

const Module modules[] = {
    {"Base-w32.so", base_exports}, {"TL", tl_exports},     {"WM", wm_exports},
    {"OpenGL32.dll", nullptr},     {"glu32.dll", nullptr},
};

}  // namespace

void* web_module_open(const char* name) {
  if (!name) return nullptr;
  const char* base = name;
  for (const char* p = name; *p; ++p)
    if (*p == '/' || *p == '\\') base = p + 1;
  for (const Module& m : modules)
    if (strcasecmp(base, m.name) == 0) return const_cast<Module*>(&m);
  return nullptr;
}

void* web_module_proc(void* module, const char* name) {
  if (!module || !name) return nullptr;
  const Module* m = static_cast<const Module*>(module);
  if (!m->exports) return gl_portable_proc(name);
  for (const Export* e = m->exports; e->name; ++e)
    if (strcmp(e->name, name) == 0) return e->address;
  return nullptr;
}
