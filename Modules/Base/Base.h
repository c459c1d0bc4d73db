// The Base unit: the binding of the Base services module ("Modules\Base-w32.so"), the program's
// directories, and (registry.h, log.h) the start/stop registry and the log writers.
#pragma once
#include <stddef.h>
#include <stdint.h>

#include "Modules/Base/log.h"
#include "Modules/Base/registry.h"
#include "Modules/Base/shortstring.h"

struct SYS_CPU_T;  // filled in by the module; the program never reads it

// Entry-point types of the module's exports that the program binds.
typedef void (*SYS_BaseInit_t)(void* handle, int32_t argc, char** argv, SYS_CPU_T** cpu);
typedef void (*SYS_BaseDone_t)(void);
typedef const char* (*SYS_PathGet_t)(int32_t kind, const char* text);
typedef void (*SYS_DbgLog_t)(const char* text);
typedef void (*SYS_DbgPrintf_t)(const char* format, ...);
typedef void* (*SYS_DlOpen_t)(const char* name);
typedef void* (*SYS_DlGetProc_t)(void* handle, const char* name);
typedef void (*SYS_DlClose_t)(void* handle);
typedef void* (*SYS_MemGet_t)(size_t size, const char* tag);
typedef void (*SYS_MemFree_t)(void** var);
typedef int32_t (*SYS_MemCount_t)(const char* tag, uint64_t* bytes);
typedef void (*SYS_TimerReset_t)(void);
typedef int32_t (*SYS_TimerGet_t)(void);
typedef void (*errClear_t)(void);
typedef void (*errSetLastError_t)(int32_t code);
typedef int32_t (*errGetLastError_t)(void);

// Module handle; nullptr while not loaded.
extern void* _BASE;

// Entry-point variables, nil until bound.
extern errClear_t ERRCLEAR;
extern errSetLastError_t ERRSETLASTERROR;
extern errGetLastError_t ERRGETLASTERROR;
extern SYS_DlOpen_t SYS_DLOPEN;
extern SYS_DlGetProc_t SYS_DLGETPROC;
extern SYS_DlClose_t SYS_DLCLOSE;
extern SYS_DbgLog_t SYS_DBGLOG;
extern SYS_DbgPrintf_t SYS_DBGPRINTF;
extern SYS_DbgPrintf_t DLOG;  // "SYS_DbgPrintf" once more, under the name the bindings use
extern SYS_MemGet_t SYS_MEMGET;
extern SYS_MemFree_t SYS_MEMFREE;
extern SYS_MemCount_t SYS_MEMCOUNT;
extern SYS_TimerReset_t SYS_TIMERRESET;
extern SYS_TimerGet_t SYS_TIMERGET;
extern SYS_PathGet_t SYS_PATHGET;
extern SYS_BaseInit_t SYS_BASEINIT;
extern SYS_BaseDone_t SYS_BASEDONE;

extern shortstring BASEDIR;
extern shortstring HOMEDIR;
extern SYS_CPU_T* CPU;

// Loads the module and binds its exports; shows the message box and ends the process with code 1 when
// the module is missing. Registers SYSUNLOADBASE at level 0.
void BASEINIT();
// The Base unit's start-up: BASEINIT, then HOMEDIR, BASEDIR and the current directory.
void BASE_init();
// Exit procedure of level 0: "SYS_BaseDone" when the module is loaded.
void SYSUNLOADBASE();
