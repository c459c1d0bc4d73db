// Opening files by the names the system uses: '\' or '/' separators, and names authored on a
// case-insensitive file system. Every file the system opens goes through here.
#pragma once
#include <stdio.h>
#include <string>

// The path to use on this system for NAME: separators turned into '/', and when the exact path does not
// exist, each component matched without regard to letter case (the first match in directory order).
// A name that matches nothing comes back with only its separators changed.
std::string path_resolve(const char* name);

// fopen of path_resolve(NAME). When a file is created, the directories are matched as above and the
// last component keeps the letter case given.
FILE* path_fopen(const char* name, const char* mode);
