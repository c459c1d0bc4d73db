// Allocation of the records the module hands out. Records and levels come from malloc and go back
// through "txFree".
#include <stdlib.h>

#include "texloader.h"

namespace texloader {

TXBITMAP* new_bitmap() { return static_cast<TXBITMAP*>(calloc(1, sizeof(TXBITMAP))); }

void free_bitmap(TXBITMAP* b) {
  if (!b) return;
  for (uint8_t*& level : b->IMAGE) {
    free(level);
    level = nullptr;
  }
  free(b->PALETTE);
  free(b);
}

}  // namespace texloader
