// Starts a Windows program with an exact command line and collects its exit
// code and both output streams.
#pragma once

#include <cstdint>
#include <string>

struct WinRun {
    std::int32_t status = -1;
    std::string out;
    std::string err;
};

// application: the file to run; commandLine: passed unchanged; cwd: empty
// for the current directory. The environment is this process's.
WinRun runWindows(const std::string& application, const std::string& commandLine, const std::string& cwd = "");
