// The scene unit's temporary and working blocks (read buffers, precalculated arrays).
#pragma once
#include <stddef.h>

// Temporary and working blocks of the scene unit, from the process heap; the tag is not kept.
// _QVX_RELEASETEMP frees a block of _QVX_ALLOCTEMP and ignores any other block (arrays the reader took
// from SYS_MemGet go back through SYS_MemFree).
void* _QVX_ALLOCTEMP(size_t size, const char* tag);
void _QVX_RELEASETEMP(void* block);
