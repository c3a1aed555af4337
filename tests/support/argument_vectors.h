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
