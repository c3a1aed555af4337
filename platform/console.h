// Text on the standard streams, the system's error text, the standard
// descriptors and broken pipes.
#pragma once

#include "base/alloc.h"
#include "base/status.h"

#include <cstdio>

// Writes the program's text (UTF-8) to stream (stdout or stderr): as
// Unicode when the stream is a Windows console, whose own code page need not
// be the program's; as the bytes themselves everywhere else (a file or pipe
// gets UTF-8 whatever the code page). False when not all of it was written
// (the stream's error, or the console's, says why).
bool platformWriteText(std::FILE* stream, const char* text);

// The system's text for a system error, in the user's language where the
// system has it, without a trailing line feed: the one way the launcher
// names a system error.
Status platformErrorText(SystemError error, OwnedString& text);

// Makes the launcher's own writes to a closed pipe fail with EPIPE instead
// of ending it (POSIX: SIGPIPE), while the child still starts with the
// action the launcher was given. Nothing to do on Windows.
void platformReportBrokenPipes();

// Opens the null device, close-on-exec, on each of the standard descriptors
// 0, 1 and 2 that is closed, before anything (Qt) can take the number. The
// launcher's own reads and writes on it fail as on a closed descriptor, and
// the child still finds it closed.
void platformGuardStandardDescriptors();
