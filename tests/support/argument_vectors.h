// Argument vectors for the tests of the Windows command-line rules.
#pragma once

#include <random>
#include <string>
#include <vector>

// The Windows rendering of an argument vector (argument 0 included).
std::string renderWindows(const std::vector<std::string>& args);

// "tool" and up to maxCount - 1 arguments of up to maxLength - 1 bytes drawn
// from alphabet.
std::vector<std::string> randomArguments(std::mt19937& random, const std::string& alphabet, int maxCount,
                                         int maxLength);

// A raw command line for the forwarding tests: on even rounds a rendered
// random argument vector, on odd ones "tool " and up to 19 bytes drawn from
// alphabet as they come (quotes and backslashes unbalanced).
std::string randomRawLine(std::mt19937& random, const std::string& alphabet, int round);
