// The program's directories, one body for both sides: the executable's directory comes from the path
// library, the name of the variable that holds the home directory from the side (base_home_variable).
#include <stdlib.h>

#include <string>

#include "base_module.h"
#include "path_open.h"

namespace {

std::string path_result;

}  // namespace

// Kind 1: the base directory, where the program's data lies: the executable's directory, or
// $VYR_BASEDIR when set (tests and tools that run beside the run tree). Kind 2: the home directory.
// Other kinds: empty. The text stays valid until the next call.
BASE_EXPORT const char* SYS_PathGet(int32_t kind, const char* unused) {
  path_result.clear();
  if (kind == 1) {
    const char* over = getenv("VYR_BASEDIR");
    path_result = (over && *over) ? over : path_executable_dir();
  } else if (kind == 2) {
    const char* home = getenv(base_home_variable());
    path_result = home ? home : "";
  }
  return path_result.c_str();
}
