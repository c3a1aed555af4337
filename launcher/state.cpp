/*
 * Holds the single launcher state, which starts zeroed. The reset frees each held string and the
 * user-argument vector, then zeroes every field.
 */
#include "launcher/state.h"

#include "launch/alloc.h"

LauncherState launcherState = {};

void launcherStateReset()
{
    char* strings[] = {launcherState.programName,     launcherState.cmdDirectory,
                       launcherState.targetDirectory, launcherState.interpreterDirectory,
                       launcherState.scriptsDirectory, launcherState.perlLibDirectory,
                       launcherState.interpreterPath, launcherState.scriptPath,
                       launcherState.fallbackName,    launcherState.childCommandLine};
    for (char* string : strings)
        launcherFree(string);
    argVectorFree(&launcherState.userArguments);
    // Zeroing after the frees leaves no freed pointer behind for the next run to see.
    launcherState = LauncherState{};
}
