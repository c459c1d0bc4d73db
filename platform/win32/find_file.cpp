// Directory search of the Win32 subset (see windows.h): the matching names of one directory, read at
// the first call and handed out one by one.
#include <dirent.h>
#include <string.h>
#include <strings.h>
#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <vector>

#include "path_open.h"
#include "windows.h"

namespace {

// Lists the files of one directory that fit a pattern, in the manner of the Win32 find calls.
// FindFirstFileA splits the path at its last slash, collects the fitting names in a Search, sorts
// them and reports the first. The Search itself is the handle: FindNextFileA moves through it and
// FindClose deletes it, so a successful first call needs exactly one close. The names are a
// snapshot, but size and kind are looked up when each name is handed out.
struct Search {
  std::string dir;
  std::vector<std::string> names;
  size_t next = 0;
};

int lower(int c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; }

// NAME against PATTERN ('*' any run, '?' any one character), letter case aside.
bool wild_match(const char* pattern, const char* name) {
  // The last '*' met and the place in NAME where the rest of the pattern was last tried. On a
  // mismatch the star takes one more character: "*.tga" against "a.b.tga" is retried from offsets
  // 1, 2 and 3, and fits at 3.
  const char* star = nullptr;
  const char* resume = nullptr;
  while (*name) {
    if (*pattern == '*') {
      star = pattern++;
      resume = name;
    } else if (*pattern == '?' || (*pattern && lower((unsigned char)*pattern) == lower((unsigned char)*name))) {
      pattern++;
      name++;
    } else if (star) {
      pattern = star + 1;
      name = ++resume;
    } else {
      return false;
    }
  }
  while (*pattern == '*') pattern++;
  return *pattern == 0;
}

// Needs s.next below names.size(). A name whose stat fails is still reported, with size 0.
bool fill(const Search& s, WIN32_FIND_DATAA* data) {
  const std::string& name = s.names[s.next];
  memset(data, 0, sizeof *data);
  struct stat st;
  std::string full = s.dir.empty() ? name : s.dir + "/" + name;
  if (::stat(full.c_str(), &st) == 0) {
    data->dwFileAttributes = S_ISDIR(st.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_ARCHIVE;
    // A size of 5 GiB gives high 1 and low 1073741824.
    data->nFileSizeHigh = (DWORD)((uint64_t)st.st_size >> 32);
    data->nFileSizeLow = (DWORD)st.st_size;
  } else {
    data->dwFileAttributes = FILE_ATTRIBUTE_NORMAL;
  }
  strncpy(data->cFileName, name.c_str(), MAX_PATH - 1);
  return true;
}

}  // namespace

HANDLE FindFirstFileA(LPCSTR pattern, WIN32_FIND_DATAA* data) {
  if (!pattern || !data) return INVALID_HANDLE_VALUE;
  std::string p(pattern);
  size_t cut = p.find_last_of("\\/");
  std::string dir = cut == std::string::npos ? std::string() : p.substr(0, cut);
  std::string mask = cut == std::string::npos ? p : p.substr(cut + 1);
  if (mask.empty()) return INVALID_HANDLE_VALUE;
  Search* s = new Search;
  s->dir = dir.empty() ? std::string() : path_resolve(dir.c_str());
  if (DIR* d = ::opendir(s->dir.empty() ? "." : s->dir.c_str())) {
    while (dirent* e = ::readdir(d))
      if (strlen(e->d_name) < MAX_PATH && wild_match(mask.c_str(), e->d_name)) s->names.push_back(e->d_name);
    ::closedir(d);
  }
  if (s->names.empty()) {
    delete s;
    return INVALID_HANDLE_VALUE;
  }
  std::sort(s->names.begin(), s->names.end(), [](const std::string& a, const std::string& b) {
    int c = strcasecmp(a.c_str(), b.c_str());
    // Names differing only in case fall back to byte order, so the result does not depend on
    // readdir's order.
    return c != 0 ? c < 0 : a < b;
  });
  fill(*s, data);
  s->next = 1;
  return s;
}

BOOL FindNextFileA(HANDLE search, WIN32_FIND_DATAA* data) {
  if (!search || search == INVALID_HANDLE_VALUE || !data) return FALSE;
  Search* s = static_cast<Search*>(search);
  if (s->next >= s->names.size()) return FALSE;
  fill(*s, data);
  s->next++;
  return TRUE;
}

BOOL FindClose(HANDLE search) {
  if (!search || search == INVALID_HANDLE_VALUE) return FALSE;
  delete static_cast<Search*>(search);
  return TRUE;
}
