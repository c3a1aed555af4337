// The launcher's entry: start-up, version query, option scan, exports and
// the launch of the script.
#pragma once

// Runs the launcher once; returns the process exit status. When the child
// died by a signal, the launcher ends by the same signal instead (POSIX).
int perllauncher(int argc, char** argv);
