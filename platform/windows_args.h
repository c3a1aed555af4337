// The Windows command-line conventions, as plain byte-level routines: the
// rendering of an argument vector into one command line, and the Windows C
// runtime's split of a command line back into arguments. The POSIX build
// reproduces the Windows process model with them.
#pragma once

#include <cstddef>

// Number of bytes (without the final NUL) that windowsRenderCommandLine writes.
std::size_t windowsRenderedLength(int argc, const char* const* argv);

// Writes the arguments as a Windows C runtime needs them to read them back:
// an argument is quoted only when it is empty or holds a space, tab, line
// feed, vertical tab or double quote; inside quotes a double quote becomes \"
// and backslashes are doubled only before a double quote or the closing
// quote. Argument 0 is written as the runtime reads a program name: quoted
// under the same condition, with backslashes as they are and each quote of
// its own written twice (it is lost, its boundary kept). Arguments are
// joined by single spaces. out must hold
// windowsRenderedLength() + 1 bytes.
void windowsRenderCommandLine(int argc, const char* const* argv, char* out);

// Sizes that windowsSplitCommandLine needs for a line of lineLength bytes:
// the text buffer and the number of pointer slots (the final null included).
std::size_t windowsSplitBufferSize(std::size_t lineLength);
std::size_t windowsSplitSlotCount(std::size_t lineLength);

// Splits a command line by the rules of the current Windows C runtime:
// argument 0 ends at a blank outside quotes and takes quotes literally
// aside from toggling; later arguments follow the backslash/quote rules, and
// "" inside a quoted stretch is a literal double quote. Fills argv (ending in
// a null slot) with pointers into buffer and returns the argument count.
int windowsSplitCommandLine(const char* line, char* buffer, char** argv);

// Splits a command line whose every argument is read as the runtime reads
// argument 0: blanks outside quotes end it, quotes only group, and a
// backslash is always a backslash, so that a quoted directory may end in
// one ("C:\suite\"). For a program whose arguments are options and paths,
// never a quote (the command installer). Blanks before an argument are
// passed over. Same buffer, slots and result as windowsSplitCommandLine.
int windowsSplitQuotesOnlyGroup(const char* line, char* buffer, char** argv);
