// What the probe program reported about the run it was started for.
#pragma once

#include <map>
#include <string>
#include <vector>

struct ProbeReport {
    bool ran = false;
    std::string commandLine;                 // its raw command line
    std::vector<std::string> args;           // as its C runtime split them
    std::vector<std::string> split;          // as the launcher's own splitter reads the raw line
    std::vector<std::string> shell;          // rules probe: as CommandLineToArgvW splits it
    std::vector<std::string> older;          // rules probe: as the older runtime rule splits it
    std::map<std::string, std::string> vars; // absent: the variable was unset
};

// Reads the probe's standard output (line ends "\n" or "\r\n").
ProbeReport parseProbe(const std::string& out);

// The text without carriage returns, for output written in text mode on Windows.
std::string withoutCarriageReturns(std::string text);
