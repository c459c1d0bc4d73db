// The tools' signal handling.
#include "tools/common/signals.h"

#include <signal.h>
#include <string.h>

#include <initializer_list>

// Fills one mask with all three signals before installing the handler for each. Zeroed flags leave
// out SA_RESTART, so a signal can interrupt blocking calls.
void tool_catch_signals(void (*handler)(int)) {
  struct sigaction sa;
  memset(&sa, 0, sizeof sa);
  sa.sa_handler = handler;
  sigemptyset(&sa.sa_mask);
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&sa.sa_mask, sig);
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) sigaction(sig, &sa, nullptr);
}
