// The start/stop registry: procedures by level, started in ascending and stopped in descending order.
#include "Modules/Base/registry.h"

#include <windows.h>

#include "Modules/Base/log.h"

// Two tables of 32 slots, indexed by level, hold the named procedures that registration stores.
// SYS_SYSINIT walks the start table and returns, while SYS_SYSEXIT walks the stop table and then
// ends the process. A table's flag turns true at its first registration, and until then removals
// and runs skip that table. The shutdown procedure is held apart from both tables and runs before
// either way of ending the process.
SYS_TEXITLISTENTRY INITLIST[32];
SYS_TEXITLISTENTRY EXITLIST[32];
bool INITSYSINITIALIZED = false;
bool EXITSYSINITIALIZED = false;

namespace {

SYS_TEXITPROC g_shutdown_proc = nullptr;

// Runs the shutdown procedure once: it is taken out first, so a fatal end inside it does not run it
// again.
void run_shutdown_proc() {
  SYS_TEXITPROC proc = g_shutdown_proc;
  g_shutdown_proc = nullptr;
  if (proc) proc();
}

SYS_TEXITPROCNAME make_name(const std::string& s) {
  SYS_TEXITPROCNAME n{};
  // A 40-character name keeps its first 32 characters. No terminator is stored, so name_str has to
  // build its text from the length.
  n.len = static_cast<uint8_t>(s.size() > 32 ? 32 : s.size());
  memcpy(n.chars, s.data(), n.len);
  return n;
}

std::string name_str(const SYS_TEXITPROCNAME& n) { return std::string(n.chars, n.len); }

void clear(SYS_TEXITLISTENTRY* list) {
  for (int i = 0; i < 32; ++i) list[i] = SYS_TEXITLISTENTRY{0, SYS_TEXITPROCNAME{}, nullptr};
}

void register_proc(SYS_TEXITLISTENTRY* list, bool& initialized, const char* prefix,
                   const std::string& name, int32_t level, SYS_TEXITPROC proc) {
  // This comes before the range check, so even a refused registration clears the table and sets
  // its flag.
  if (!initialized) {
    clear(list);
    initialized = true;
  }
  if (level < 0 || level > 31) {
    LOG(std::string(prefix) + " refused : level " + std::to_string(level) + " is outside 0 to 31 (" +
        name_str(make_name(name)) + ")");
    return;
  }
  list[level].NAME = make_name(name);
  list[level].PROC = proc;
  list[level].VALID = 1;
}

void remove_proc(SYS_TEXITLISTENTRY* list, bool initialized, const std::string& name) {
  if (!initialized) return;
  for (int i = 0; i < 32; ++i) {
    if (name_str(list[i].NAME) == name) {
      // Only the flag changes: name and procedure stay in the slot until another registration at
      // this level overwrites them.
      list[i].VALID = 0;
      return;
    }
  }
}

}  // namespace

void SYS_REGISTERINITPROC(const std::string& name, int32_t level, SYS_TEXITPROC proc) {
  register_proc(INITLIST, INITSYSINITIALIZED, "[init]", name, level, proc);
}

void SYS_REGISTEREXITPROC(const std::string& name, int32_t level, SYS_TEXITPROC proc) {
  register_proc(EXITLIST, EXITSYSINITIALIZED, "[exit]", name, level, proc);
}

void SYS_REMOVEINITPROC(const std::string& name) { remove_proc(INITLIST, INITSYSINITIALIZED, name); }
void SYS_REMOVEEXITPROC(const std::string& name) { remove_proc(EXITLIST, EXITSYSINITIALIZED, name); }

void SYS_SYSINIT() {
  LOG("[init] --- subsystems");
  if (INITSYSINITIALIZED) {
    for (int level = 0; level < 32; ++level) {
      // The flag is read as the walk arrives, so a level 2 procedure that registers one at level 5
      // gets it run in this same pass, but one at level 1 is not reached.
      if (!INITLIST[level].VALID) continue;
      LOG("[init] -------------------------");
      LOG("[init] call : " + name_str(INITLIST[level].NAME));
      if (INITLIST[level].PROC) INITLIST[level].PROC();
    }
  }
  LOG("[init] --- end");
}

void sys_set_shutdown_proc(SYS_TEXITPROC proc) { g_shutdown_proc = proc; }

void sys_exit_at_once(int32_t code) {
  run_shutdown_proc();
  // The mask keeps the low byte: -1 ends as 255 and 256 as 0.
  ExitProcess(static_cast<UINT>(code) & 0xFF);
  for (;;) {
  }
}

void SYS_SYSEXIT(int32_t EXITNUM) {
  run_shutdown_proc();
  LOG("[exit] --- subsystems");
  if (EXITSYSINITIALIZED) {
    // Going down closes the later-started modules first and leaves level 0, the Base module whose
    // services the other stop procedures call, until last.
    for (int level = 31; level >= 0; --level) {
      if (!EXITLIST[level].VALID) continue;
      LOG("[exit] call : " + name_str(EXITLIST[level].NAME));
      if (EXITLIST[level].PROC) EXITLIST[level].PROC();
    }
  }
  LOG("[exit]");
  ExitProcess(static_cast<UINT>(EXITNUM) & 0xFF);
  for (;;) {
  }
}

void MSGBOX(const std::string& str) {
  LOG(str);
  SYS_SYSEXIT(0);
}
