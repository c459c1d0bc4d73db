// The process heap: the C heap, with big blocks straight from the system in huge pages
// (large_blocks.h), as Windows' heap also maps big blocks on their own.
#include <stdlib.h>

#include <windows.h>

#include "large_blocks.h"

namespace {
// Any non-null value: the subset has one heap.
int g_process_heap;
}  // namespace

extern "C" HANDLE GetProcessHeap(void) { return &g_process_heap; }

extern "C" LPVOID HeapAlloc(HANDLE heap, DWORD flags, size_t size) {
  if (heap == nullptr) return nullptr;
  // Large blocks arrive cleared.
  if (void* block = large_block_get(size)) return block;
  if (size == 0) size = 1;
  return (flags & HEAP_ZERO_MEMORY) != 0 ? calloc(1, size) : malloc(size);
}

extern "C" BOOL HeapFree(HANDLE heap, DWORD, LPVOID block) {
  if (heap == nullptr) return FALSE;
  if (block != nullptr && !large_block_free(block)) free(block);
  return TRUE;
}
