// Big blocks from anonymous mappings marked for transparent huge pages (see large_blocks.h).
#include "large_blocks.h"

#include <stdint.h>
#include <sys/mman.h>

// valgrind's client requests (Debian package valgrind); where the header is missing (a cross build)
// the program cannot run under valgrind anyway.
#if __has_include(<valgrind/valgrind.h>)
#include <valgrind/valgrind.h>
#define VYR_UNDER_VALGRIND() (RUNNING_ON_VALGRIND != 0)
#else
#define VYR_UNDER_VALGRIND() false
#endif

#include <map>
#include <mutex>

namespace {

constexpr size_t kHuge = size_t(2) << 20;

std::mutex& lock() {
  static std::mutex m;
  return m;
}
// Live blocks and their mapped length.
std::map<void*, size_t>& mapped() {
  static std::map<void*, size_t> m;
  return m;
}

size_t round_up(size_t n, size_t to) { return (n + to - 1) / to * to; }

// Under AddressSanitizer every block stays on its heap, where reads and writes past a block's end are
// caught; a mapping of our own would hide them up to the next 2 MiB boundary.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

// Under valgrind likewise: memcheck does not track mappings made on our own, so overruns and leaks of the
// biggest blocks would go unseen. Its client request says whether the process runs under it.
bool on_checked_heap() { return kSanitized || VYR_UNDER_VALGRIND(); }

}  // namespace

void* large_block_get(size_t size) {
  if (on_checked_heap() || size < large_block_min || size > SIZE_MAX - 2 * kHuge) return nullptr;
  const size_t length = round_up(size, kHuge);
  // Map one huge page more than needed and cut the ends off, so the block starts on a 2 MiB boundary and
  // every one of its huge pages can be backed as one.
  const size_t span = length + kHuge;
  void* raw = mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (raw == MAP_FAILED) return nullptr;
  const uintptr_t start = (reinterpret_cast<uintptr_t>(raw) + kHuge - 1) & ~uintptr_t(kHuge - 1);
  const size_t head = start - reinterpret_cast<uintptr_t>(raw);
  if (head > 0) munmap(raw, head);
  if (span - head - length > 0) munmap(reinterpret_cast<void*>(start + length), span - head - length);
  void* block = reinterpret_cast<void*>(start);
  // Only advice: where the kernel has no huge pages to give the block still works with small ones.
  madvise(block, length, MADV_HUGEPAGE);
  std::lock_guard<std::mutex> g(lock());
  mapped()[block] = length;
  return block;
}

bool large_block_free(void* block) {
  size_t length = 0;
  {
    std::lock_guard<std::mutex> g(lock());
    auto it = mapped().find(block);
    if (it == mapped().end()) return false;
    length = it->second;
    mapped().erase(it);
  }
  munmap(block, length);
  return true;
}
