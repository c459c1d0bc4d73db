// Windows' own heaps already take big blocks straight from the system, and its large pages need a
// privilege a program does not have by default: no blocks of our own here (see large_blocks.h).
#include "large_blocks.h"

void* large_block_get(size_t) { return nullptr; }

bool large_block_free(void*) { return false; }
