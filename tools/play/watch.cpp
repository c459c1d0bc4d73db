// Watching the content folders with inotify.
#include "tools/play/watch.h"

#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <errno.h>
#include <stddef.h>
#include <string.h>

// Turns inotify events in a set of folders into a settled list of saved files. start opens a
// non-blocking descriptor and maps each watch to its folder name. poll drains that descriptor,
// restarts the quiet time of every path it names in pending_, then hands out the paths that have
// been quiet long enough. start has to succeed before poll can report anything, and a caller must
// keep polling, since a path is released by a later poll and not by an event.
const std::vector<std::string> play_watched_folders = {"3ddata", "2ddata", "textures", "Textures", "data"};

play_watch::~play_watch() {
  if (fd_ >= 0) close(fd_);
}

bool play_watch::start(const std::vector<std::string>& folders, std::string& error) {
  fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (fd_ < 0) {
    error = std::string("inotify: ") + strerror(errno);
    return false;
  }
  for (const std::string& folder : folders) {
    struct stat st;
    if (stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) continue;
    // Written and closed, or saved elsewhere and renamed into place, as many editors do.
    int wd = inotify_add_watch(fd_, folder.c_str(), IN_CLOSE_WRITE | IN_MOVED_TO);
    if (wd < 0) continue;
    // The same folder under two names (a case-insensitive file system) gives one descriptor.
    if (!folders_.count(wd)) folders_[wd] = folder;
  }
  if (folders_.empty()) {
    error = "none of the content folders can be watched";
    return false;
  }
  return true;
}

std::vector<std::string> play_watch::poll(uint32_t now_ms, uint32_t quiet_ms) {
  alignas(inotify_event) char buf[16 * 1024];
  for (;;) {
    ssize_t n = read(fd_, buf, sizeof buf);
    if (n <= 0) break;
    for (ssize_t at = 0; at + static_cast<ssize_t>(sizeof(inotify_event)) <= n;) {
      const inotify_event* e = reinterpret_cast<const inotify_event*>(buf + at);
      at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
      auto folder = folders_.find(e->wd);
      if (folder == folders_.end() || e->len == 0 || (e->mask & IN_ISDIR)) continue;
      const std::string file = folder->second + "/" + e->name;
      bool seen = false;
      for (auto& p : pending_) {
        if (p.first == file) {
          p.second = now_ms;
          seen = true;
        }
      }
      if (!seen) pending_.emplace_back(file, now_ms);
    }
  }
  std::vector<std::string> ready;
  for (size_t i = 0; i < pending_.size();) {
    // Unsigned subtraction keeps the age right when the millisecond clock wraps: an event stamped
    // 4294967290 and polled at 154 is 160 ms old, past the default 150.
    if (static_cast<uint32_t>(now_ms - pending_[i].second) >= quiet_ms) {
      ready.push_back(pending_[i].first);
      pending_.erase(pending_.begin() + static_cast<ptrdiff_t>(i));
    } else {
      ++i;
    }
  }
  return ready;
}
