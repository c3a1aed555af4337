#include "launch/plan.h"

#include "launch/alloc.h"
#include "launch/childrun.h"
#include "launch/strings.h"
#include "launcher/discovery.h"
#include "launcher/identity/lines.h"
#include "launcher/identity/status.h"
#include "launcher/state.h"
#include "platform/platform.h"

namespace {

constexpr int interpreterLeadingItems = 3;
constexpr int fallbackLeadingItems = 1;

// A file test that failed only because the system refuses the path for its
// length says nothing about the file: the run stops with one line naming the
// path (status 1, as for a program that cannot be started) instead of
// silently taking another script or the fallback program.
bool refusedForLength(const char* path, int* status)
{
    if (!platformPathTooLong(path))
        return false;
    writeIdentityLine(stderr, msgPathTooLong, path);
    *status = 1;
    return true;
}

// The script in the cmd directory, else in the scripts directory (in its
// short form), whether or not it exists there.
int buildScriptPath()
{
    LauncherState& state = launcherState;
    int status = buildFilePath(&state.scriptPath, state.programName, ".pl", state.cmdDirectory);
    if (status != 0 || isRegularFile(state.scriptPath) || refusedForLength(state.scriptPath, &status))
        return status;
    char* shortScripts = nullptr;
    status = shortPathConversion(state.scriptsDirectory, &shortScripts);
    if (status != 0)
        return status;
    launcherFree(state.scriptsDirectory);
    state.scriptsDirectory = shortScripts;
    state.scriptPath[0] = '\0';
    return buildFilePath(&state.scriptPath, state.programName, ".pl", state.scriptsDirectory);
}

int buildInterpreterItems(ArgVector** vector)
{
    int status = argVectorAddOrExtend(vector, launcherState.interpreterPath, " ");
    if (status == 0)
        status = argVectorAddOrExtend(vector, "-I", " ");
    if (status == 0)
        status = argVectorAddOrExtend(vector, launcherState.perlLibDirectory, "");
    if (status == 0)
        status = buildScriptPath();
    if (status == 0)
        status = argVectorAddOrExtend(vector, launcherState.scriptPath, " ");
    return status;
}

int buildFallbackItem(ArgVector** vector)
{
    char** name = &launcherState.fallbackName;
    int status = stringAppend(name, launcherState.programName, "");
    if (status == 0)
        status = stringAppend(name, "_org", "");
    if (status == 0)
        status = buildFilePath(name, "", platformExecutableSuffix(), nullptr);
    if (status == 0)
        status = argVectorAddOrExtend(vector, *name, " ");
    return status;
}

} // namespace

int runLaunchPlan(const ArgVector* userArguments)
{
    int status = buildFilePath(&launcherState.interpreterPath, "Korvunperl", platformExecutableSuffix(),
                               launcherState.interpreterDirectory);
    if (status != 0)
        return status;

    ArgVector* vector = nullptr;
    bool interpreter = isRegularFile(launcherState.interpreterPath);
    if (!interpreter && refusedForLength(launcherState.interpreterPath, &status))
        return status;
    status = interpreter ? buildInterpreterItems(&vector) : buildFallbackItem(&vector);
    if (status == 0)
        status = argVectorAppendAll(&vector, userArguments);
    if (status != 0) {
        argVectorFree(&vector);
        return status;
    }
    return runCommand(&vector, interpreter ? interpreterLeadingItems : fallbackLeadingItems);
}
