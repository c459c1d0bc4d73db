// Watching the run tree's content folders for saved files (inotify): a file counts as changed when it
// was written and closed or moved into place, and a burst of such events for one file counts once,
// when the file has been quiet for a moment.
#pragma once
#include <stdint.h>

#include <map>
#include <string>
#include <vector>

class play_watch {
 public:
  play_watch() = default;
  ~play_watch();
  play_watch(const play_watch&) = delete;
  play_watch& operator=(const play_watch&) = delete;

  // Watches each of FOLDERS (relative to the current directory) that exists. False with ERROR set when
  // inotify cannot be used or none of them can be watched.
  bool start(const std::vector<std::string>& folders, std::string& error);
  // Reads what happened without waiting; returns the files ("folder/name") quiet for QUIET_MS since
  // their last event, each once, in the order they were first seen.
  std::vector<std::string> poll(uint32_t now_ms, uint32_t quiet_ms = 150);

 private:
  int fd_ = -1;
  std::map<int, std::string> folders_;  // watch descriptor -> folder
  std::vector<std::pair<std::string, uint32_t>> pending_;  // file, time of its last event
};

// The run tree's folders the player watches.
extern const std::vector<std::string> play_watched_folders;
