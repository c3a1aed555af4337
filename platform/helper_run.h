// Running a helper program of the installation for one question: the
// request goes to its standard input, the answer comes from its standard
// output, within a time limit. The launcher asks its catalog helper this way,
// so that the launcher itself holds no translation code.
#pragma once

#include "base/alloc.h"
#include "base/status.h"

#include <cstddef>

enum class HelperEnd {
    Answered,   // the helper closed its output; answer holds what it wrote
    NotStarted, // no such program, or the pipes or the process could not be made
    Failed,     // reading failed, or the answer was longer than allowed
    TimedOut,   // the helper overstayed and was killed
    NoMemory,
};

struct HelperLimits {
    std::size_t answerBytes;  // a longer answer is a failure
    int milliseconds;         // for the whole exchange; the helper is killed after it
};

// Starts program (an absolute path: never searched for, never taken from the
// current directory) with only its name as argument 0, the launcher's
// environment, the request on its standard input, and its standard error on
// the null device; on Windows in a job that ends it and everything it starts
// by the end of the call, inheriting these three handles and no other. Reads
// its answer while it runs, then waits for its end, never longer than the
// limit. None of the pipe ends outlives the call, so that no later child
// inherits one. answer is NUL-terminated; answerSize does not count the NUL.
// startError receives the system's error number when the system refused to
// start the program (NotStarted), 0 otherwise.
HelperEnd platformAskHelper(const char* program, const char* request, std::size_t requestSize,
                            const HelperLimits& limits, OwnedString& answer, std::size_t& answerSize,
                            int& startError);

// Paths and texts cross the exchange with a helper in one encoding, whatever
// the code page of either program: UTF-8 on Windows (the launcher's own
// text, whatever its code page), the bytes themselves on POSIX (where paths
// are bytes and the locale's text is UTF-8 for Qt).
Status platformToExchange(const char* local, OwnedString& exchanged);
Status platformFromExchange(const char* exchanged, OwnedString& local);

// Reads up to size bytes from the start of path (in the exchange's
// encoding) when it is a regular file, as platformReadFileStart does.
int platformReadExchangedFile(const char* path, char* buffer, int size);

// Makes the helper's standard input and output carry bytes as they are
// (Windows opens them in text mode, which would turn "\n" into "\r\n" and
// end the input at a Ctrl-Z byte); nothing to do on POSIX.
void platformBinaryStandardStreams();

// Takes the user's locale from the environment for the system's own texts
// (POSIX: setlocale; Windows: nothing to do), as a program that writes
// messages in its user's language does once it writes its first one.
void platformAdoptUserLocale();
