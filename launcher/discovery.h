// Installation discovery: from argument 0 and the environment to the
// launcher's name and directories, and the small path services around it.
#pragma once

// Start of the file-name component of path: the text after its last
// directory separator ("\" or "/" on Windows, "/" on POSIX), the whole path
// when it holds none. Null stays null.
const char* fileNameComponent(const char* path);

// The file-name component without one trailing ".exe" in any letter case,
// as a new heap string. Returns 0, or 1 when memory ran out.
int programNameFromPath(const char* argument0, char** programName);

// Separator-converted path in its short form when the platform gives one,
// as a new heap string. Returns 0, or 1 when memory ran out.
int shortPathConversion(const char* path, char** converted);

// Directory holding the executable file that name stands for, as the
// system would start it: a name with a directory as given (it only has to
// exist); a bare name in the current directory where the platform looks there
// first (Windows, unless its opt-out is set), then in the PATH entries in
// order, each joined with the name and the executable suffix and accepted
// when it is an executable regular file. An empty PATH entry stands for the
// current directory on POSIX. Delivers the directory's short form, or null
// when nothing was found. Returns 0, or 1 when memory ran out.
int findExecutableDirectory(const char* name, char** directory);

// The target directory that a cmd directory gives: its parent when its last
// component is "cmd" in any case (*parent is then true), a root keeping its
// separator ("/cmd" gives "/", "Y:\cmd" gives "Y:\"); otherwise the
// directory itself. Delivers a heap string. Returns 0, or 1 when memory ran out.
int targetFromCmdDirectory(const char* cmdDirectory, char** target, bool* parent);

// True when path names an existing regular file.
bool isRegularFile(const char* path);

// Puts NAME=value into the environment for the rest of the run. Returns 0, 1
// when memory ran out, or the runtime's non-zero failure.
int exportEnvironment(const char* name, const char* value);

// Resolves program name, cmd, target and interpreter directories, product
// variant, scripts and Perl library directories into the launcher state, in
// that order, stopping at the first failing step. argument0 may be null (the
// process got no arguments); image is the running executable's path, or null
// when unknown. Returns 0, 1 (no memory), 10 (no argument 0, or no ORLTGT and
// no cmd directory) or 7 (ORLTGT could not be exported).
int resolveLauncherState(const char* argument0, const char* image);
