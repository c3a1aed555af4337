// The process's own command line and arguments, the child's command-line
// check, its start and wait, and the signals that end it.
#pragma once

#include "base/alloc.h"
#include "base/process_arguments.h"
#include "base/status.h"

#include <cstddef>
#include <cstdint>
#include <memory>

// The raw command line of this process, as one string of the program's
// text exactly as the process was started: on Windows the wide command line
// converted whole to UTF-8 (WTF-8 for a lone surrogate), whatever the
// process's code page; on POSIX the Windows rendering of the original
// argument vector. Status::NoMemory when it could not be put together.
Status platformRawCommandLine(const ProcessArguments& arguments, OwnedString& line);

// Room for the arguments platformOwnArguments splits; empty where the
// entry's own vector serves.
struct SplitArgumentStorage {
    OwnedString text;
    std::unique_ptr<char*, ModuleFree> pointers;
};

// How the Windows command line is split into arguments.
enum class ArgumentRules {
    Runtime,         // the C runtime's, which the launcher's caller wrote for
    QuotesOnlyGroup, // every argument as argument 0: a backslash stays one
                     // (windowsSplitQuotesOnlyGroup)
};

// The process's own arguments as the program's text: on Windows split from
// the whole command line (platformRawCommandLine) by the given rules, since
// the runtime's own vector comes from the 8-bit line, which holds at most
// 65,535 bytes and only what the code page has; on POSIX the vector the
// entry was given, unchanged. On failure count and values stay as they were.
Status platformOwnArguments(SplitArgumentStorage& store, int& count, char**& values, ArgumentRules rules);

// Why a child's command line is not handed to the system.
enum class LineRefusal {
    None,
    TooLong, // longer than the system takes (Windows: CreateProcess's limit)
    BestFit, // a character the system's ANSI code page would turn into a
             // byte that changes how a child reading the line in that code
             // page splits it
};

// Lengths and positions count UTF-16 units, the unit of CreateProcess's
// limit: a character beyond U+FFFF counts two.
struct LineCheck {
    LineRefusal refusal = LineRefusal::None;
    std::size_t length = 0;      // TooLong: the line's length
    std::size_t limit = 0;       // TooLong: the longest line the system takes
    std::size_t position = 0;    // BestFit: the character's first unit, from 1
    std::uint32_t character = 0; // BestFit: its code point
};

// Checks a child's command line before the start. Windows: its length in
// UTF-16 units against CreateProcess's limit; and, where the system's ANSI
// code page is not UTF-8, every character that the code page holds only by
// "best fit" and that would change how a child reading the line in that
// code page splits it: one that becomes a double quote; a blank or a tab
// outside the runtime's quotes (inside them it is harmless); a backslash
// before a quote; a '>' outside a command interpreter's quotes. A character
// the code page holds itself passes. POSIX: nothing is refused.
// Status::NoMemory when the check could not be made.
Status platformCheckCommandLine(const char* commandLine, LineCheck& check);

// How a child run ended.
enum class SpawnEnd {
    Exited,     // code holds the child's exit status
    Signalled,  // code holds the signal that ended the child (POSIX only)
    NotCreated, // the child could not be created; systemError says why
    NoExitCode, // the child ran, but its status could not be read
    NoMemory,   // the child's arguments could not be prepared
    NotPrepared, // the launcher could not prepare its own wait, and started
                 // nothing; systemError says why (POSIX only)
};

struct SpawnOutcome {
    SpawnEnd end;
    std::int32_t code;
    int systemError; // the error number behind NotCreated and NoExitCode, or 0
};

// Starts program (not searched along PATH) with the given command line, the
// launcher's environment, handles and console, and waits without time limit.
// A program named without a directory is never started (it is not created):
// the system would take it from the current directory. While the child runs,
// Ctrl-C is the child's to handle, what other processes send the launcher is
// passed on to the child, the launcher stops and continues with it when a
// shell on a terminal manages the stop (POSIX), and the child ends when the
// launcher dies.
SpawnOutcome platformSpawnAndWait(const char* program, const char* commandLine);

// True when a start failed because the system refused the program's path
// for its length (POSIX: ENAMETOOLONG; Windows: a path of MAX_PATH or more
// that a system without long paths does not start).
bool platformIsLengthError(int systemError);

// True for the signals that end programs in the normal course (interrupt,
// quit, broken pipe, termination, hang-up): a child's death by one of them
// is passed on without a report.
bool platformIsQuietSignal(int signal);

// Ends the launcher by the signal that ended its child, so that its caller
// sees what a direct run would show: the default action restored, the signal
// unblocked, no core dump of the launcher's own. Returns only if the signal
// does not end the process.
void platformEndBySignal(int signal);
