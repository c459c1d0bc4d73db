// No blocks of our own, for the platforms whose heap needs none: Windows' own heaps already take big
// blocks straight from the system (and its large pages need a privilege a program does not have by
// default), and the browser's heap is one linear memory with nothing to map (see large_blocks.h).
#include "large_blocks.h"

void* large_block_get(size_t) { return nullptr; }

bool large_block_free(void*) { return false; }
