// --version of the tools: "<program> <version>" on standard output. The version is the project's, set
// once by the top CMakeLists.txt's project() line and passed in as VYR_VERSION (target vyr_tool_common).
#pragma once
#include <stdio.h>
#include <string.h>

#ifndef VYR_VERSION
#error "VYR_VERSION comes from the target vyr_tool_common"
#endif

// Prints "<program> <version>".
inline void tool_print_version(const char* program) { printf("%s %s\n", program, VYR_VERSION); }

// True (after printing the version) when the first argument is --version.
inline bool tool_version_asked(int argc, char** argv, const char* program) {
  if (argc < 2 || strcmp(argv[1], "--version") != 0) return false;
  tool_print_version(program);
  return true;
}
