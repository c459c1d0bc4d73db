// How many threads Mesa's software rasteriser (llvmpipe) draws with, chosen before the first display
// connection creates its GL screen. llvmpipe starts one thread per processor; the drawing thread then
// idles whenever it waits for them (buffer swap, frame copy), and one thread more than processors keeps
// both processors busy through those waits. On a two-processor machine under Xvfb that shortened the
// demo's heaviest segments by 10-25 % at the median and 99th percentile, with the same pictures (the
// rasteriser's tiles do not depend on the thread count). A GPU driver ignores the variable; a value the
// user set is kept.
#include <stdlib.h>
#include <unistd.h>

#include <string>

#include "window_internal.h"

namespace w32 {

void choose_rasteriser_threads() {
  if (getenv("LP_NUM_THREADS")) return;
  long processors = sysconf(_SC_NPROCESSORS_ONLN);
  if (processors < 1) return;
  setenv("LP_NUM_THREADS", std::to_string(processors + 1).c_str(), 0);
}

}  // namespace w32
