// Installation discovery: from argument 0 and the environment to the
// launcher's name and directories, and the small services around it.
#pragma once

#include "base/alloc.h"
#include "base/status.h"
#include "launch/installation.h"

// Start of the file-name component of path: the text after its last "\" or
// "/", the whole path when it holds neither. Null stays null.
const char* fileNameComponent(const char* path);

// The file-name component without one trailing ".exe" in any letter case,
// as a new heap string.
Status programNameFromPath(const char* argument0, OwnedString& programName);

// Directory holding name: name itself when it exists as a path (a directory
// counts too), else the first PATH entry holding name plus the executable
// suffix as an executable regular file. Delivers the directory's short form,
// or null when nothing was found.
Status findExecutableDirectory(const char* name, OwnedString& directory);

// Puts NAME=value into the environment for the rest of the run.
// Status::NoMemory when the entry could not be made, NoEnvironmentSpace when
// the environment refused it.
Status exportEnvironment(const char* name, const char* value);

// Resolves program name, cmd, target and interpreter directories, product
// variant, scripts and Perl library directories, in that order, stopping at
// the first failing step: NoMemory, NoTarget (no ORLTGT and no cmd
// directory) or NoEnvironmentSpace (ORLTGT could not be exported). What the
// steps before the failure found stays in where.
Status resolveInstallation(const char* argument0, Installation& where);
