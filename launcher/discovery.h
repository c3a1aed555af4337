// Installation discovery: from argument 0 and the environment to the
// launcher's name and directories, and the small path services around it.
#pragma once

// Start of the file-name component of path: the text after its last "\" or
// "/", the whole path when it holds neither. Null stays null.
const char* fileNameComponent(const char* path);

// The file-name component without one trailing ".exe" in any letter case,
// as a new heap string. Returns 0, or 1 when memory ran out.
int programNameFromPath(const char* argument0, char** programName);

// Separator-converted path in its short form when the platform gives one,
// as a new heap string. Returns 0, or 1 when memory ran out.
int shortPathConversion(const char* path, char** converted);

// Directory holding name: name itself when it exists as a path (a directory
// counts too), else the first PATH entry holding name plus the executable
// suffix as an executable regular file. Delivers the directory's short form,
// or null when nothing was found. Returns 0, or 1 when memory ran out.
int findExecutableDirectory(const char* name, char** directory);

// True when path names an existing regular file.
bool isRegularFile(const char* path);

// Puts NAME=value into the environment for the rest of the run. Returns 0, 1
// when memory ran out, or the runtime's non-zero failure.
int exportEnvironment(const char* name, const char* value);

// Resolves program name, cmd, target and interpreter directories, product
// variant, scripts and Perl library directories into the launcher state, in
// that order, stopping at the first failing step. Returns 0, 1 (no memory),
// 10 (no ORLTGT and no cmd directory) or 7 (ORLTGT could not be exported).
int resolveLauncherState(const char* argument0);
