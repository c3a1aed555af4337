// Runs a program as a separate process with an exact argument vector
// (argument 0 included), a changed environment and a working directory, and
// collects its exit status and both output streams.
#pragma once

#include <string>
#include <utility>
#include <vector>

struct ProcessResult {
    int status = -1;         // exit code, or 128 + N for death by signal N
    int signal = 0;          // N after death by signal N, else 0
    bool coreDumped = false; // the death left a core dump
    std::string out;
    std::string err;
};

struct ProcessOptions {
    std::vector<std::string> setEnv;   // "NAME=value"
    std::vector<std::string> unsetEnv; // "NAME"
    std::string cwd;                   // empty: the current directory
    std::string input;                 // written to standard input

    // Named setters, so that a call says what it sets:
    //   ProcessOptions().env({"LANG=C"}).in(directory)
    ProcessOptions& env(std::vector<std::string> variables)
    {
        setEnv = std::move(variables);
        return *this;
    }
    ProcessOptions& in(std::string directory)
    {
        cwd = std::move(directory);
        return *this;
    }
};

ProcessResult runProcess(const std::string& program, const std::vector<std::string>& argv,
                         const ProcessOptions& options = {});
