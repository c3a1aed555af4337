// The one rule from a command to the script it runs, which the launcher
// follows at run time and the command installer when it names commands:
// the command's file name loses one trailing ".exe" (in any letter case, on
// every platform) and becomes the program name; the script is the program
// name up to its last dot, with ".pl". So "tool.exe" and "tool" run
// "tool.pl", and "a.b" runs "a.pl".
#pragma once

#include <cstddef>

// Length of the program name at the start of a command's file name.
std::size_t programNameLength(const char* fileName, std::size_t length);

// Length of the script's name, without its extension, at the start of a
// program name: up to the last dot, the whole name when it has none.
std::size_t scriptStemLength(const char* programName, std::size_t length);
