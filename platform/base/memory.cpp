// Tagged memory blocks. Every live block keeps a copy of its tag, so the blocks a subsystem holds can be
// listed and counted by tag (leak checks, reports). New blocks are cleared. Big blocks (a scene's
// arrays) come straight from the system in huge pages (large_blocks.h), the rest from the C heap.
#include <stdlib.h>
#include <string.h>

#include <map>
#include <mutex>
#include <string>

#include "base_module.h"
#include "large_blocks.h"

namespace {

struct BlockInfo {
  size_t size;
  std::string tag;
};

std::mutex& lock() {
  static std::mutex m;
  return m;
}
std::map<void*, BlockInfo>& blocks() {
  static std::map<void*, BlockInfo> b;
  return b;
}

}  // namespace

BASE_EXPORT void* SYS_MemGet(size_t size, const char* tag) {
  void* p = large_block_get(size);
  if (!p) p = calloc(1, size ? size : 1);
  if (!p) return nullptr;
  std::lock_guard<std::mutex> g(lock());
  blocks()[p] = BlockInfo{size, tag ? tag : ""};
  return p;
}

// Frees the block that *VAR points to and clears the variable; nil, or an address this module did not
// hand out, is left alone.
BASE_EXPORT void SYS_MemFree(void** var) {
  if (!var || !*var) return;
  {
    std::lock_guard<std::mutex> g(lock());
    auto it = blocks().find(*var);
    if (it == blocks().end()) return;
    blocks().erase(it);
  }
  if (!large_block_free(*var)) free(*var);
  *var = nullptr;
}

// Number of live blocks whose tag equals TAG (every block when TAG is nil); their total size in *BYTES.
BASE_EXPORT int32_t SYS_MemCount(const char* tag, uint64_t* bytes) {
  std::lock_guard<std::mutex> g(lock());
  int32_t n = 0;
  uint64_t total = 0;
  for (const auto& [p, info] : blocks()) {
    if (tag && info.tag != tag) continue;
    ++n;
    total += info.size;
  }
  if (bytes) *bytes = total;
  return n;
}

// Calls VISIT(tag, size, block, context) for each live block, in address order.
typedef void (*SYS_MemVisit)(const char* tag, size_t size, void* block, void* context);
BASE_EXPORT void SYS_MemList(SYS_MemVisit visit, void* context) {
  if (!visit) return;
  std::map<void*, BlockInfo> copy;
  {
    std::lock_guard<std::mutex> g(lock());
    copy = blocks();
  }
  for (const auto& [p, info] : copy) visit(info.tag.c_str(), info.size, p, context);
}
