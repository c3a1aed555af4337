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
// short form), whether or not it exists there.
int buildScriptPath()
{
    LauncherState& state = launcherState;
    int status = buildFilePath(&state.scriptPath, state.programName, ".pl", state.cmdDirectory);
    if (status != 0 || isRegularFile(state.scriptPath))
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

int runLaunchPlan(const ArgVector* userArguments, int* deathSignal)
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
    if (interpreter)
        return runCommand(&vector, interpreterLeadingItems, nullptr, deathSignal);
    return runCommand(&vector, fallbackLeadingItems, launcherState.interpreterPath, deathSignal);
}
