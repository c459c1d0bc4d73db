// The binding of the Base services module and the Base unit's start-up.
#include "Modules/Base/Base.h"

#include <windows.h>

#include <stdio.h>

void* _BASE = nullptr;

errClear_t ERRCLEAR = nullptr;
errSetLastError_t ERRSETLASTERROR = nullptr;
errGetLastError_t ERRGETLASTERROR = nullptr;
SYS_DlOpen_t SYS_DLOPEN = nullptr;
SYS_DlGetProc_t SYS_DLGETPROC = nullptr;
SYS_DlClose_t SYS_DLCLOSE = nullptr;
SYS_DbgLog_t SYS_DBGLOG = nullptr;
SYS_DbgPrintf_t SYS_DBGPRINTF = nullptr;
SYS_DbgPrintf_t DLOG = nullptr;
SYS_MemGet_t SYS_MEMGET = nullptr;
SYS_MemFree_t SYS_MEMFREE = nullptr;
SYS_MemCount_t SYS_MEMCOUNT = nullptr;
SYS_TimerReset_t SYS_TIMERRESET = nullptr;
SYS_TimerGet_t SYS_TIMERGET = nullptr;
SYS_PathGet_t SYS_PATHGET = nullptr;
SYS_BaseInit_t SYS_BASEINIT = nullptr;
SYS_BaseDone_t SYS_BASEDONE = nullptr;

shortstring BASEDIR{};
shortstring HOMEDIR{};
SYS_CPU_T* CPU = nullptr;

namespace {

template <typename T>
void bind(T& var, const char* name) {
  var = reinterpret_cast<T>(GetProcAddress(static_cast<HMODULE>(_BASE), name));
}

}  // namespace

void SYSUNLOADBASE() {
  if (_BASE && SYS_BASEDONE) SYS_BASEDONE();
}

void BASEINIT() {
  _BASE = LoadLibraryA("Modules\\Base-w32.so");
  if (!_BASE) {
    MessageBoxA(nullptr, "Modules\\Base-w32.so not found ...", "error...", MB_ICONERROR);
    ExitProcess(1);
  }
  // Error services, then the groups libraries, debug log, memory, timer, paths, and the module's own
  // start and end. Exports this program never calls are not bound.
  bind(ERRCLEAR, "errClear");
  bind(ERRSETLASTERROR, "errSetLastError");
  bind(ERRGETLASTERROR, "errGetLastError");
  bind(SYS_DLOPEN, "SYS_DlOpen");
  bind(SYS_DLGETPROC, "SYS_DlGetProc");
  bind(SYS_DLCLOSE, "SYS_DlClose");
  bind(SYS_DBGLOG, "SYS_DbgLog");
  bind(SYS_DBGPRINTF, "SYS_DbgPrintf");
  bind(DLOG, "SYS_DbgPrintf");
  bind(SYS_MEMGET, "SYS_MemGet");
  bind(SYS_MEMFREE, "SYS_MemFree");
  bind(SYS_MEMCOUNT, "SYS_MemCount");
  bind(SYS_TIMERRESET, "SYS_TimerReset");
  bind(SYS_TIMERGET, "SYS_TimerGet");
  bind(SYS_PATHGET, "SYS_PathGet");
  bind(SYS_BASEINIT, "SYS_BaseInit");
  bind(SYS_BASEDONE, "SYS_BaseDone");
  if (SYS_BASEINIT) SYS_BASEINIT(_BASE, 0, nullptr, &CPU);
  SYS_REGISTEREXITPROC("Release base lib ...", 0, SYSUNLOADBASE);
}

void BASE_init() {
  BASEINIT();
  // Without its paths the module has not started: the program ends as when the module is missing.
  // Each text is kept before the next call, which may reuse its storage.
  const char* home = SYS_PATHGET ? SYS_PATHGET(2, "") : nullptr;
  if (home) ss_set(HOMEDIR, home);
  const char* base = home ? SYS_PATHGET(1, "") : nullptr;
  if (!home || !base) {
    MessageBoxA(nullptr, "Modules\\Base-w32.so not found ...", "error...", MB_ICONERROR);
    ExitProcess(1);
  }
  ss_set(BASEDIR, base);
  if (BASEDIR.len > 0 && !SetCurrentDirectoryA(PASSTR(BASEDIR))) {
    // A base directory that cannot be entered is a run-time I/O error: code 3 when it does not exist.
    fprintf(stderr, "Runtime error: cannot change to the base directory %s\n", ss_str(BASEDIR).c_str());
    ExitProcess(3);
  }
}
