// Where the capture writes: a temporary file (or directory, for PNG frames) beside the output, moved
// into place only when it is complete, so a failure at any point leaves whatever was at the output's
// path untouched, and an existing output is replaced only when asked.
#pragma once
#include <string>

class capture_output {
 public:
  ~capture_output();  // removes the temporary file unless it was moved into place

  // Before the long start-up: the output's directory can be written to, and an existing output is
  // refused unless FORCE (and never replaced when it is not ours to write, or is of the other kind).
  static bool check(const std::string& path, bool directory, bool force, std::string& error);
  // Makes the temporary file or directory beside PATH.
  bool create(const std::string& path, bool directory, bool force, std::string& error);
  const std::string& temp() const { return temp_; }
  // Moves the temporary one into place: over an existing output only with FORCE (an output that
  // appeared during the capture is not replaced otherwise; the temporary file is then kept and named).
  bool commit(std::string& error);
  // Removes the temporary file or directory with what the capture wrote into it.
  void discard();

 private:
  std::string path_, temp_;
  bool directory_ = false, force_ = false;
};
