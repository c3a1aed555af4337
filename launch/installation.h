// What discovery found out about the installation, read-only once found.
#pragma once

#include "base/alloc.h"
#include "messages/products.h"

struct Installation {
    OwnedString programName;          // own file name without directory and ".exe"
    OwnedString cmdDirectory;         // short form of the launcher's directory, or null
    OwnedString root;                 // KORVUNDIR, as the environment holds it
    OwnedString targetDirectory;      // ORLTGT, given or derived
    bool targetDerived = false;       // derived from the cmd directory: exported for the script
    OwnedString interpreterDirectory; // ORLEMBIN, given, found or defaulted
    bool interpreterFound = false;    // found along PATH: the interpreter there is known to be a file
    OwnedString scriptsDirectory;     // <root>\lib\scripts, verbatim
    OwnedString perlLibDirectory;     // short form of <root>\lib\perl
    Product product = Product::Korvun; // selects the identity label
};
