// The levelled registry of start and stop procedures.
#pragma once
#include <stdint.h>

#include <string>

#include "Modules/Base/shortstring.h"

typedef void (*SYS_TEXITPROC)();

// A name of at most 32 characters (longer names are cut).
struct SYS_TEXITPROCNAME {
  uint8_t len;
  char chars[32];
};

struct SYS_TEXITLISTENTRY {
  int32_t VALID;  // 32-bit boolean
  SYS_TEXITPROCNAME NAME;
  SYS_TEXITPROC PROC;
};

extern SYS_TEXITLISTENTRY INITLIST[32];
extern SYS_TEXITLISTENTRY EXITLIST[32];
extern bool INITSYSINITIALIZED;
extern bool EXITSYSINITIALIZED;

// Store NAME and PROC at LEVEL (0 to 31) of the start or stop table; a second registration at a level
// replaces the first. A level outside 0 to 31 is refused with a log line.
void SYS_REGISTERINITPROC(const std::string& name, int32_t level, SYS_TEXITPROC proc);
void SYS_REGISTEREXITPROC(const std::string& name, int32_t level, SYS_TEXITPROC proc);
// Marks the first entry (from level 0 up) named exactly NAME invalid; no match changes nothing.
void SYS_REMOVEINITPROC(const std::string& name);
void SYS_REMOVEEXITPROC(const std::string& name);

// Runs the start procedures, level 0 to 31.
void SYS_SYSINIT();
// Runs the stop procedures, level 31 down to 0, and ends the process with EXITNUM (its low 8 bits).
[[noreturn]] void SYS_SYSEXIT(int32_t EXITNUM);
// The procedure that stops what the program itself keeps running (the sound output, the window) before
// the process ends. SYS_SYSEXIT and sys_exit_at_once run it once, first, whatever the exit code, so a
// fatal end after start-up leaves no mixing thread or rasteriser thread running into the exit
// handlers. nil removes it.
void sys_set_shutdown_proc(SYS_TEXITPROC proc);
// Ends the process at once with CODE (its low 8 bits), without the stop procedures, after the shutdown
// procedure above.
[[noreturn]] void sys_exit_at_once(int32_t code);
// The fatal message of the bindings: logs STR and ends through SYS_SYSEXIT(0).
[[noreturn]] void MSGBOX(const std::string& str);
