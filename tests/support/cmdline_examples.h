// The command-line examples that both the builder's unit test and the
// Windows end-to-end test check: a launcher command line, what follows the
// quoted leading items in the child's command line, and the arguments a
// child split by the Windows C runtime receives after its leading items.
#pragma once

#include <string>
#include <vector>

struct CommandLineExample {
    const char* raw;
    const char* tail;
    std::vector<std::string> forward;
};

const std::vector<CommandLineExample>& commandLineExamples();
