// Shared helpers of the tests.
#include "support/vyr_test.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

ChildResult run_child(const std::string& program, const std::vector<std::string>& args,
                      const std::string& dir, const std::vector<std::string>& env, int seconds) {
  ChildResult r;
  // The output goes to a file, not a pipe, so a child that writes a lot can't block while the
  // parent waits without reading.
  char tmpl[] = "/tmp/vyr_child_XXXXXX";
  int fd = mkstemp(tmpl);
  if (fd < 0) return r;
  pid_t pid = fork();
  if (pid == 0) {
    dup2(fd, 1);
    dup2(fd, 2);
    if (!dir.empty() && chdir(dir.c_str()) != 0) _exit(127);
    // A child that can't start says so on standard error and ends: no dialog on the tests' display
    // waits for a click (an entry "VYR_NO_DIALOG=" below takes this back).
    setenv("VYR_NO_DIALOG", "1", 1);
    // Splits at the first "=", so "A=b=c" sets A to "b=c"; an entry without "=" unsets the name.
    for (const std::string& e : env) {
      size_t eq = e.find('=');
      std::string name = e.substr(0, eq);
      std::string value = eq == std::string::npos ? "" : e.substr(eq + 1);
      if (value.empty()) unsetenv(name.c_str());
      else setenv(name.c_str(), value.c_str(), 1);
    }
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    // No PATH search is made, and a relative program path is resolved after the change to DIR.
    execv(program.c_str(), argv.data());
    // _exit skips the exit handlers and stdio buffers copied from the test process.
    _exit(127);
  }
  close(fd);
  int status = 0;
  bool ended = false;
  if (seconds <= 0) {
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    ended = true;
  }
  // Polls every 100 ms: 2 seconds give at most 20 polls.
  for (int i = 0; i < seconds * 10 && !ended; ++i) {
    ended = waitpid(pid, &status, WNOHANG) == pid;
    if (!ended) usleep(100 * 1000);
  }
  if (!ended) {
    kill(pid, SIGKILL);
    // Reaps the killed child so that no zombie stays; exit_code keeps its -1, as it does for a
    // child ended by a signal.
    waitpid(pid, &status, 0);
  } else if (WIFEXITED(status)) {
    r.exit_code = WEXITSTATUS(status);
  }
  std::ifstream in(tmpl);
  std::stringstream ss;
  ss << in.rdbuf();
  r.output = ss.str();
  unlink(tmpl);
  return r;
}

StderrCapture::StderrCapture() {
  char tmpl[] = "/tmp/vyr_stderr_XXXXXX";
  int fd = mkstemp(tmpl);
  path_ = tmpl;
  // Text buffered earlier still belongs to the old standard error, so it is flushed before the
  // switch.
  fflush(stderr);
  saved_ = dup(2);
  dup2(fd, 2);
  close(fd);
}

std::string StderrCapture::stop() {
  if (stopped_) return std::string();
  stopped_ = true;
  // Flushed while descriptor 2 is still the file, or the last buffered text would miss the
  // capture.
  fflush(stderr);
  dup2(saved_, 2);
  close(saved_);
  std::ifstream in(path_);
  std::stringstream ss;
  ss << in.rdbuf();
  unlink(path_.c_str());
  return ss.str();
}

// Restores standard error and removes the file when the test left without calling stop(); after a
// stop() this does nothing.
StderrCapture::~StderrCapture() { stop(); }
