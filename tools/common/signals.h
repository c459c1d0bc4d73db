// Ctrl-C, TERM and HUP (a closed terminal): the signals every tool ends on with exit code 130.
#pragma once

// Installs HANDLER for SIGINT, SIGTERM and SIGHUP, each blocking the others while it runs. Install
// before SDL starts, which then leaves them in place.
void tool_catch_signals(void (*handler)(int));
