// The process-wide values of one launcher run. Everything starts zero or
// null; the strings are heap strings kept until exit, held here so that leak
// checking sees them as reachable.
#pragma once

#include "launch/argvector.h"

struct LauncherState {
    char* programName;          // own file name without directory and ".exe"
    char* cmdDirectory;         // short form of the launcher's directory, or null
    char* targetDirectory;      // ORLTGT, given or derived
    char* interpreterDirectory; // ORLEMBIN, given, found or defaulted
    char* scriptsDirectory;     // <root>\lib\scripts
    char* perlLibDirectory;     // short form of <root>\lib\perl
    int productVariant;         // 0 or 1, selects the identity label
    unsigned char verbose;
    unsigned char dryRun;
    unsigned char ambiguityReported;
    int savedErrno;             // saved system error number, 0 for none

    ArgVector* userArguments;   // the driver's copies of the user arguments
    char* interpreterPath;      // working strings of the launch plan
    char* scriptPath;
    char* fallbackName;
    char* childCommandLine;     // the child's command line, kept until exit
};

extern LauncherState launcherState;

// Releases every string and vector held and zeroes the state, so that one
// process (a test) can go through several runs.
void launcherStateReset();
