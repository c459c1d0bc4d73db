// Finding the run tree.
#include "tools/common/run_tree.h"

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include "path_open.h"

namespace {

// Tries the candidate folders in order and takes the first that holds the module, then makes it
// the working directory. A folder named by the environment is returned without that test, so there
// only chdir can refuse it.
bool is_run_tree(const std::string& dir) {
  struct stat st;
  return !dir.empty() && stat((dir + "/Modules/Base-w32.so").c_str(), &st) == 0;
}

}  // namespace

std::string tool_find_run_tree() {
  if (const char* given = getenv("VYR_BASEDIR"))
    if (*given) return given;
  const std::string exe = path_executable_dir();
  // With no known program directory both entries stay empty, which is_run_tree rejects, instead of
  // becoming "/../run".
  for (const std::string& dir : {exe, exe.empty() ? std::string() : exe + "/../run"})
    if (is_run_tree(dir)) return dir;
  char here[4096];
  if (getcwd(here, sizeof here) != nullptr && is_run_tree(here)) return here;
  return "";
}

bool tool_enter_run_tree(std::string& error) {
  const std::string run_tree = tool_find_run_tree();
  if (run_tree.empty() || chdir(run_tree.c_str()) != 0) {
    error = "no run tree (Modules/Base-w32.so) beside the program, in ../run or here; set VYR_BASEDIR";
    return false;
  }
  setenv("VYR_BASEDIR", run_tree.c_str(), 1);
  return true;
}
