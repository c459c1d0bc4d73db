// Opening files by the names the system uses: '\' or '/' separators, and names authored on a
// case-insensitive file system. Every file the system opens goes through here; so do
// the program's own directory and the places a library it names is looked for.
#pragma once
#include <stdio.h>
#include <string>
#include <vector>

// The path to use on this system for NAME: separators turned into '/', and when the exact path does not
// exist, each component matched without regard to letter case (the first match in directory order).
// A name that matches nothing comes back with only its separators changed.
std::string path_resolve(const char* name);

// fopen of path_resolve(NAME). When a file is created, the directories are matched as above and the
// last component keeps the letter case given.
FILE* path_fopen(const char* name, const char* mode);

// The directory of the running program's executable, without a trailing separator; "" when the system
// cannot tell.
std::string path_executable_dir();

// Where a library that the system names NAME ('\' or '/' separators) is looked for, in the Windows
// search order: an absolute name as it stands; a relative one in the executable's directory, then in
// the current directory. Only places where a file exists are listed, each as an absolute path, so a
// library opened from the current directory knows where it lies after the directory changes (the Base
// module finds its neighbours that way). POSIX only: on Windows, LoadLibraryA searches itself.
std::vector<std::string> path_library_candidates(const char* name);
