// The capture's output: a temporary name beside it, renamed into place when complete.
#include "tools/capture/output_file.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace {

std::string parent_of(const std::string& path) {
  size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string base_of(const std::string& path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The files directly in DIR (the capture writes no subdirectories).
std::vector<std::string> entries(const std::string& dir) {
  std::vector<std::string> names;
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* e = readdir(d))
      if (strcmp(e->d_name, ".") != 0 && strcmp(e->d_name, "..") != 0) names.push_back(e->d_name);
    closedir(d);
  }
  return names;
}

}  // namespace

capture_output::~capture_output() { discard(); }

bool capture_output::check(const std::string& path, bool directory, bool force, std::string& error) {
  const std::string dir = parent_of(path);
  if (access(dir.c_str(), W_OK | X_OK) != 0) {
    error = path + ": cannot be written (" + strerror(errno) + ")";
    return false;
  }
  struct stat st;
  if (lstat(path.c_str(), &st) != 0) return true;
  if (!force) {
    error = path + ": already exists (--force replaces it)";
    return false;
  }
  const bool is_dir = S_ISDIR(st.st_mode);
  if (is_dir != directory) {
    error = path + (is_dir ? ": is a directory" : ": is not a directory");
    return false;
  }
  // Replacing is writing: a file the user may not write stays, even where the directory would allow it.
  if (access(path.c_str(), W_OK) != 0) {
    error = path + ": cannot be written (" + strerror(errno) + ")";
    return false;
  }
  return true;
}

bool capture_output::create(const std::string& path, bool directory, bool force, std::string& error) {
  discard();
  path_ = path;
  directory_ = directory;
  force_ = force;
  // Hidden and marked as unfinished, in the output's own directory so that the rename stays on one
  // file system.
  std::string pattern = parent_of(path) + "/." + base_of(path) + ".part-XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  if (directory) {
    if (!mkdtemp(name.data())) {
      error = path + ": cannot be written (" + strerror(errno) + ")";
      return false;
    }
    temp_ = name.data();
    return true;
  }
  int fd = mkstemp(name.data());
  if (fd < 0) {
    error = path + ": cannot be written (" + strerror(errno) + ")";
    return false;
  }
  temp_ = name.data();
  // mkstemp's file is private; the finished video gets a new file's usual permissions.
  mode_t mask = umask(0);
  umask(mask);
  fchmod(fd, 0666 & ~mask);
  close(fd);
  return true;
}

bool capture_output::commit(std::string& error) {
  if (temp_.empty()) return false;
  struct stat st;
  const bool exists = lstat(path_.c_str(), &st) == 0;
  if (directory_ && exists && force_ && S_ISDIR(st.st_mode)) {
    // Into an existing directory: file by file, each replacing its namesake.
    for (const std::string& name : entries(temp_)) {
      if (rename((temp_ + "/" + name).c_str(), (path_ + "/" + name).c_str()) != 0) {
        error = path_ + "/" + name + ": cannot be written (" + strerror(errno) + ")";
        return false;
      }
    }
    rmdir(temp_.c_str());
    temp_.clear();
    return true;
  }
  // Without FORCE an output that appeared during the capture is never replaced, not even by a race
  // between a check and the rename.
  int r = force_ ? rename(temp_.c_str(), path_.c_str())
                 : renameat2(AT_FDCWD, temp_.c_str(), AT_FDCWD, path_.c_str(), RENAME_NOREPLACE);
  if (r != 0 && !force_ && errno == EINVAL && !exists) r = rename(temp_.c_str(), path_.c_str());
  if (r != 0 && (errno == EEXIST || errno == ENOTEMPTY)) {
    error = path_ + ": appeared during the capture and is kept; the capture is in " + temp_;
    temp_.clear();
    return false;
  }
  if (r != 0) {
    error = path_ + ": cannot be written (" + strerror(errno) + ")";
    return false;
  }
  temp_.clear();
  return true;
}

void capture_output::discard() {
  if (temp_.empty()) return;
  if (directory_) {
    for (const std::string& name : entries(temp_)) unlink((temp_ + "/" + name).c_str());
    rmdir(temp_.c_str());
  } else {
    unlink(temp_.c_str());
  }
  temp_.clear();
}
