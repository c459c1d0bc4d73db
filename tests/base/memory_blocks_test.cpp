// Memory blocks of the Base module and the process heap, below and above the size from which they come
// straight from the system: cleared where promised, counted under their tag, writable to the last byte,
// and given back.
#include <gtest/gtest.h>
#include <stdint.h>
#include <string.h>
#include <unistd.h>

#include <string>

#include <windows.h>

#include "Modules/Base/Base.h"
#include "fixtures/base.h"
#include "support/vyr_test.h"

namespace {

const size_t kSizes[] = {1, 4096, (size_t(2) << 20) - 1, size_t(2) << 20, (size_t(5) << 20) + 3};

bool all_zero(const void* p, size_t n) {
  const uint8_t* b = static_cast<const uint8_t*>(p);
  for (size_t i = 0; i < n; ++i)
    if (b[i] != 0) return false;
  return true;
}

}  // namespace

TEST(MemoryBlocks, BaseBlocksAreClearedCountedAndGivenBack) {
  fixture_start_base();
  for (size_t size : kSizes) {
    SCOPED_TRACE(size);
    void* block = SYS_MEMGET(size, "memory blocks test");
    ASSERT_NE(block, nullptr);
    EXPECT_TRUE(all_zero(block, size));
    memset(block, 0xAB, size);
    uint64_t bytes = 0;
    EXPECT_EQ(SYS_MEMCOUNT("memory blocks test", &bytes), 1);
    EXPECT_EQ(bytes, size);
    SYS_MEMFREE(&block);
    EXPECT_EQ(block, nullptr);
    EXPECT_EQ(SYS_MEMCOUNT("memory blocks test", nullptr), 0);
  }
}

TEST(MemoryBlocks, ProcessHeapBlocksAreWritableAndClearedOnRequest) {
  HANDLE heap = GetProcessHeap();
  ASSERT_NE(heap, nullptr);
  for (size_t size : kSizes) {
    SCOPED_TRACE(size);
    void* zeroed = HeapAlloc(heap, HEAP_ZERO_MEMORY, size);
    ASSERT_NE(zeroed, nullptr);
    EXPECT_TRUE(all_zero(zeroed, size));
    void* plain = HeapAlloc(heap, 0, size);
    ASSERT_NE(plain, nullptr);
    memset(plain, 0xCD, size);
    memset(zeroed, 0xEF, size);
    EXPECT_EQ(static_cast<uint8_t*>(plain)[size - 1], 0xCD);
    EXPECT_TRUE(HeapFree(heap, 0, plain));
    EXPECT_TRUE(HeapFree(heap, 0, zeroed));
  }
  EXPECT_TRUE(HeapFree(heap, 0, nullptr));
}

// valgrind tracks no mapping of our own: under it the big blocks must come from the heap it watches, so
// that a write past the end of the largest arrays is reported.
TEST(MemoryBlocks, ValgrindSeesAWritePastABigBlock) {
  const char* valgrind = "/usr/bin/valgrind";
  if (access(valgrind, X_OK) != 0) GTEST_SKIP() << "valgrind is not installed";
#if defined(__SANITIZE_ADDRESS__)
  // valgrind cannot run a program built with AddressSanitizer, which keeps every block on its heap anyway.
  GTEST_SKIP() << "the sanitizer build runs no program under valgrind";
#endif
  const std::string probe = std::string(VYR_TEST_PROGRAM_DIR) + "/big_block_probe";
  ChildResult r = run_child(valgrind, {"--error-exitcode=99", "--leak-check=no", probe}, VYR_RUN_DIR,
                            {"VYR_NO_DIALOG=1"}, 300);
  EXPECT_EQ(r.exit_code, 99) << r.output;
  EXPECT_NE(r.output.find("Invalid write of size 1"), std::string::npos) << r.output;
}
