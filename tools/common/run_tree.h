// Finding the run tree (the folder that holds Modules/Base-w32.so and the content) from any working
// directory.
#pragma once
#include <string>

// VYR_BASEDIR when set; else the program's directory when it holds the Base module; else run/ beside
// the program's directory (the build tree keeps some tools in tools/); else the current directory
// when it holds the module. Empty when none does.
std::string tool_find_run_tree();

// Makes the run tree the current directory and VYR_BASEDIR. False with ERROR (one line) when there is
// none.
bool tool_enter_run_tree(std::string& error);
