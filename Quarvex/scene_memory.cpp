// The scene unit's temporary and working blocks.
#include "Quarvex/scene_memory.h"

#include <windows.h>

#include <unordered_set>

namespace {
// Live blocks of _QVX_ALLOCTEMP: only these go back to the heap, so a block from anywhere else (a scene
// release hands over the arrays of SYS_MemGet too) is left alone.
std::unordered_set<void*>& temp_blocks() {
  static std::unordered_set<void*> blocks;
  return blocks;
}
}  // namespace

void* _QVX_ALLOCTEMP(size_t size, const char* /*tag*/) {
  void* block = HeapAlloc(GetProcessHeap(), 0, size > 0 ? size : 1);
  if (block != nullptr) temp_blocks().insert(block);
  return block;
}

void _QVX_RELEASETEMP(void* block) {
  if (block != nullptr && temp_blocks().erase(block) > 0) HeapFree(GetProcessHeap(), 0, block);
}
