// Installation discovery: from argument 0 and the environment to the
// launcher's name and directories, and the small services around it.
#pragma once

#include "base/alloc.h"
#include "base/status.h"
#include "launch/installation.h"

// Start of the file-name component of path: the text after its last
// directory separator ("\" or "/" on Windows, "/" on POSIX), the whole path
// when it holds none. Null stays null.
const char* fileNameComponent(const char* path);

// The file-name component without one trailing ".exe" in any letter case,
// as a new heap string.
Status programNameFromPath(const char* argument0, OwnedString& programName);

// The variables the launcher reads, read once at start; each is null when
// unset. The launcher exports only after discovery is done, so they stay as
// read.
struct LauncherEnvironment {
    const char* root;        // KORVUNDIR
    const char* target;      // ORLTGT
    const char* interpreter; // ORLEMBIN
    const char* path;        // PATH
};

// Holds the values where the platform converts them (Windows); must outlive
// the LauncherEnvironment read into it.
struct EnvironmentStore {
    OwnedString root, target, interpreter, path;
};

// Status::NoMemory when a value could not be read; the environment is then
// all unset.
Status readLauncherEnvironment(EnvironmentStore& store, LauncherEnvironment& environment);

// Directory holding the executable file that name stands for, searched by
// the launcher on its own (the interpreter): a name with a directory as given
// (it only has to exist); a bare name in the entries of path (PATH's value,
// or null) in order, each
// joined with the name and the executable suffix and accepted when it is an
// executable regular file. Never the current directory: empty, ".",
// relative and drive-relative entries are skipped, and "~" counts only
// where HOME is a full path. Delivers the directory's short form, or null
// when nothing was found.
Status findExecutableDirectory(const char* name, const char* path, OwnedString& directory);

// The target directory that a cmd directory gives: its parent when its last
// component is "cmd" in any case (parent is then true), a root keeping its
// separator ("/cmd" gives "/", "Y:\cmd" gives "Y:\"); otherwise the
// directory itself.
Status targetFromCmdDirectory(const char* cmdDirectory, OwnedString& target, bool& parent);

// Puts NAME=value into the environment for the rest of the run.
// Status::NoMemory when the entry could not be made, NoEnvironmentSpace when
// the environment refused it.
Status exportEnvironment(const char* name, const char* value);

// Resolves program name, cmd and target directories, root, interpreter
// directory, product, scripts and Perl library directories, in that order,
// stopping at the first failing step: NoMemory, NoProgramName (no argument
// 0: the program name is then the image's, or empty) or NoTarget (no ORLTGT
// and no cmd directory). argument0 may be null (the process got no
// arguments); image is the running executable's path, or null when unknown;
// the environment's root is present and not empty. Exports nothing: a
// derived target is marked for the entry's exports. What the steps before
// the failure found stays in where.
Status resolveInstallation(const char* argument0, const char* image, const LauncherEnvironment& environment,
                           Installation& where);
