// Shared helpers of the tests.
#pragma once
#include <string>
#include <vector>

#include "fixtures/base.h"  // fixture_start_base: the first step of every test that uses a unit

// Result of a child process.
struct ChildResult {
  int exit_code = -1;   // exit code, or -1 when it did not exit normally
  std::string output;   // standard output and standard error together
};

// Runs PROGRAM with ARGS in DIR (environment changes as "NAME=value", "NAME=" to unset) and collects
// its output. With SECONDS above 0 it gives up then: a child still running is killed and reported with
// exit code -1.
ChildResult run_child(const std::string& program, const std::vector<std::string>& args,
                      const std::string& dir, const std::vector<std::string>& env = {}, int seconds = 0);

// Captures what the process writes to standard error (the log) between start and stop.
class StderrCapture {
 public:
  StderrCapture();
  ~StderrCapture();
  std::string stop();

 private:
  int saved_ = -1;
  std::string path_;
  bool stopped_ = false;
};
