// The exit codes of every tool, and the sentence their --help texts close with.
#pragma once

enum tool_exit : int {
  tool_exit_done = 0,
  tool_exit_failed = 1,       // failed while running (no display, no run tree, an output not written)
  tool_exit_usage = 2,        // bad command line or unusable input
  tool_exit_interrupted = 130,  // Ctrl-C, TERM or HUP
};

#define TOOL_EXIT_CODES_TEXT \
  "Exit codes: 0 done, 1 failed while running, 2 bad command line or unusable input, 130 interrupted.\n"
