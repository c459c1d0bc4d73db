// The log writers, on "SYS_DbgLog" of the Base services module.
#include "Modules/Base/log.h"

#include "Modules/Base/Base.h"

char* PASSTR_BUFFER = nullptr;
int32_t PASSTR_BUFFERSIZE = 0;

namespace {

std::string cut255(const std::string& s) { return s.size() > 255 ? s.substr(0, 255) : s; }

void write(const std::string& s) {
  const char* text = PASSTR(s);
  if (SYS_DBGLOG) SYS_DBGLOG(text);
}

}  // namespace

const char* PASSTR(const std::string& str) {
  std::string s = cut255(str);
  int32_t len = static_cast<int32_t>(s.size());
  if (len > PASSTR_BUFFERSIZE || !PASSTR_BUFFER) {
    // Grows to the new length (+5 bytes of room for the terminator); never shrinks.
    void* old = PASSTR_BUFFER;
    if (SYS_MEMFREE && old) SYS_MEMFREE(&old);
    PASSTR_BUFFER = SYS_MEMGET ? static_cast<char*>(SYS_MEMGET(static_cast<size_t>(len) + 5, "PasStr")) : nullptr;
    if (!PASSTR_BUFFER) {
      // Without the module there is no shared block; a static one keeps the callers working.
      static char fallback[256 + 5];
      PASSTR_BUFFER = fallback;
      PASSTR_BUFFERSIZE = 255;
    } else {
      PASSTR_BUFFERSIZE = len > PASSTR_BUFFERSIZE ? len : PASSTR_BUFFERSIZE;
    }
  }
  memcpy(PASSTR_BUFFER, s.data(), s.size());
  PASSTR_BUFFER[s.size()] = 0;
  return PASSTR_BUFFER;
}

const char* PASSTR(const shortstring& str) { return PASSTR(ss_str(str)); }

void LOG(const std::string& str) { write(cut255(cut255(str) + "\n")); }
void LOG(const shortstring& str) { LOG(ss_str(str)); }
void _LOG(const std::string& str) { write(cut255(str)); }
void _LOG(const shortstring& str) { _LOG(ss_str(str)); }
