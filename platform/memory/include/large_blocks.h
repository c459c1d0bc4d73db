// Big memory blocks straight from the system, for the allocators of the platform layer.
//
// A scene load fills a few hundred megabytes of fresh memory; on a machine where each first touch of a
// 4 KiB page costs microseconds (virtual machines), those page faults were most of the load. Blocks of
// at least large_block_min bytes are therefore mapped on their own, aligned to 2 MiB and marked for
// transparent huge pages, so the kernel backs them with 2 MiB pages: one fault where there were 512.
#pragma once
#include <stddef.h>

constexpr size_t large_block_min = size_t(2) << 20;

// A zeroed block of SIZE bytes (>= large_block_min), or nullptr when the system gives none or the
// platform has no such blocks (the caller then uses its usual heap).
void* large_block_get(size_t size);

// Returns BLOCK to the system when large_block_get made it, and says whether it did; anything else is
// left alone.
bool large_block_free(void* block);
