// Name resolution on Windows: the file system itself takes both separators and ignores letter case, so
// names pass through unchanged.
#include "path_open.h"

std::string path_resolve(const char* name) { return std::string(name ? name : ""); }

FILE* path_fopen(const char* name, const char* mode) { return name && mode ? ::fopen(name, mode) : nullptr; }
