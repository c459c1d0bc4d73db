// Name resolution for files named the Windows way (see path_open.h).
#include "path_open.h"

#include <dirent.h>
#include <strings.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// True for directories as well as files. stat follows symbolic links, so a link whose target is
// gone counts as missing.
bool exists(const std::string& p) {
  struct stat st;
  return ::stat(p.c_str(), &st) == 0;
}

// The entry of DIR whose name equals NAME without regard to case, or "" when there is none.
std::string match_in_dir(const std::string& dir, const std::string& name) {
  DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
  if (!d) return std::string();
  std::string found;
  while (dirent* e = ::readdir(d)) {
    if (::strcasecmp(e->d_name, name.c_str()) == 0) {
      // Copied before closedir, since the entry's memory belongs to the directory stream.
      found = e->d_name;
      break;
    }
  }
  ::closedir(d);
  return found;
}

std::string with_slashes(const char* name) {
  std::string p(name ? name : "");
  for (char& c : p)
    if (c == '\\') c = '/';
  return p;
}

// Resolves every component but (when KEEP_LAST) the last one.
std::string resolve(const std::string& p, bool keep_last) {
  // A path that exists as written is returned untouched, so directories are read only for names
  // that miss.
  if (p.empty() || exists(p)) return p;
  std::string out;
  size_t pos = 0;
  if (p[0] == '/') {
    out = "/";
    pos = 1;
  }
  // The last component sets pos to size + 1, which ends the loop; a trailing '/' gives one empty
  // last component, which adds nothing.
  while (pos <= p.size()) {
    size_t next = p.find('/', pos);
    if (next == std::string::npos) next = p.size();
    std::string comp = p.substr(pos, next - pos);
    bool last = next == p.size();
    if (!comp.empty()) {
      std::string dir = out.empty() ? std::string() : out;
      std::string candidate = dir + comp;
      // With data/Wall.tga on disk, "Data/wall.TGA" first turns into "data/", and the last
      // component is then looked up in that corrected directory. A component without a match stays
      // as given.
      if (!exists(candidate) && !(last && keep_last) && comp != "." && comp != "..") {
        std::string m = match_in_dir(dir, comp);
        if (!m.empty()) candidate = dir + m;
      }
      out = candidate;
      if (!last) out += '/';
    } else if (!last && !out.empty() && out.back() != '/') {
      out += '/';
    }
    pos = next + 1;
  }
  return out;
}

}  // namespace

std::string path_resolve(const char* name) {
  return resolve(with_slashes(name), false);
}

FILE* path_fopen(const char* name, const char* mode) {
  std::string p = with_slashes(name);
  bool creates = mode && (mode[0] == 'w' || mode[0] == 'a');
  std::string r = resolve(p, false);
  // A file that differs only in case is reused: writing "Save.dat" where "save.dat" exists opens
  // the old one and makes no second file.
  if (creates && !exists(r)) r = resolve(p, true);
  return ::fopen(r.c_str(), mode);
}

std::string path_executable_dir() {
  char buf[4096];
  // readlink adds no terminating zero, so one byte of the buffer is kept for it.
  ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return std::string();
  buf[n] = 0;
  std::string p(buf);
  size_t slash = p.rfind('/');
  return slash == std::string::npos ? std::string() : p.substr(0, slash);
}

std::vector<std::string> path_library_candidates(const char* name) {
  std::vector<std::string> found;
  std::string n = with_slashes(name);
  if (n.empty()) return found;
  if (n[0] == '/') {
    std::string p = resolve(n, false);
    if (exists(p)) found.push_back(p);
    return found;
  }
  std::string dir = path_executable_dir();
  if (!dir.empty()) {
    std::string in_exe = resolve(dir + "/" + n, false);
    if (exists(in_exe)) found.push_back(in_exe);
  }
  char abs[PATH_MAX];
  // realpath fails for a missing file, so it is the existence check here too. When the current
  // directory is the executable's, the same file can be listed twice.
  if (::realpath(resolve(n, false).c_str(), abs)) found.push_back(abs);
  return found;
}
