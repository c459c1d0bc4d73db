// Takes a big block from the Base module's tagged memory (one that would come straight from the system)
// and writes one byte past its end, so that a memory checker running this program must report it.
#include "Modules/Base/Base.h"
#include "demo/units.h"

int main() {
  demo_units_start();
  const size_t size = (size_t(3) << 20) + 3;
  void* block = SYS_MEMGET(size, "big block probe");
  if (!block) return 1;
  static_cast<volatile char*>(block)[size] = 1;
  SYS_MEMFREE(&block);
  return 0;
}
