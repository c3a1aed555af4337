#include "launch/plan.h"

#include "launch/alloc.h"
#include "launch/childrun.h"
#include "launch/strings.h"
#include "launcher/discovery.h"
#include "launcher/identity/status.h"
#include "launcher/state.h"
#include "platform/platform.h"

namespace {

constexpr int interpreterLeadingItems = 3;
constexpr int fallbackLeadingItems = 1;

// The script in the cmd directory, else in the scripts directory (in its
// short form), whether or not it exists there. A launcher that does not know
// its own directory has no cmd-directory script: a bare name would be taken
// from the current directory.
int buildScriptPath()
{
    LauncherState& state = launcherState;
    if (state.cmdDirectory) {
        int status = buildFilePath(&state.scriptPath, state.programName, ".pl", state.cmdDirectory);
        if (status != 0 || isRegularFile(state.scriptPath))
            return status;
        state.scriptPath[0] = '\0';
    }
    char* shortScripts = nullptr;
    int status = shortPathConversion(state.scriptsDirectory, &shortScripts);
    if (status != 0)
        return status;
    launcherFree(state.scriptsDirectory);
    state.scriptsDirectory = shortScripts;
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
    // Where the platform does not take a bare name from the current
    // directory, the fallback lies beside the launcher. Without a known cmd
    // directory the name stays bare, and the child run refuses to start it.
    if (status == 0 && launcherState.cmdDirectory && !platformSearchesCurrentDirectory(*name)) {
        char* besideLauncher = nullptr;
        status = buildFilePath(&besideLauncher, *name, nullptr, launcherState.cmdDirectory);
        launcherFree(*name);
        *name = besideLauncher;
    }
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
    status = interpreter ? buildInterpreterItems(&vector) : buildFallbackItem(&vector);
    if (status == 0)
        status = argVectorAppendAll(&vector, userArguments);
    if (status != 0) {
        argVectorFree(&vector);
        return status;
    }
    return runCommand(&vector, interpreter ? interpreterLeadingItems : fallbackLeadingItems);
}
