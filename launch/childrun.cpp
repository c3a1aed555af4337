#include "launch/childrun.h"

#include "launch/alloc.h"
#include "launch/cmdline.h"
#include "launcher/identity/lines.h"
#include "launcher/identity/status.h"
#include "launcher/state.h"
#include "platform/platform.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

int runCommand(ArgVector** vector, int leadingCount)
{
    int status = runAndReport(*vector, leadingCount);
    argVectorFree(vector);
    return status;
}

int runAndReport(const ArgVector* vector, int leadingCount)
{
    launcherState.savedErrno = 0;
    errno = 0;

    char** commandLine = &launcherState.childCommandLine;
    launcherFree(*commandLine);
    int status = buildChildCommandLine(vector->items, leadingCount, commandLine);
    if (status != 0)
        return status;

    if (launcherState.verbose) {
        platformWriteText(stderr, *commandLine);
        std::fputs("\n", stderr);
        if (launcherState.dryRun) {
            launcherState.savedErrno = 0;
            return 0;
        }
    }

    std::int32_t result = spawnAndWait(vector->items[0], *commandLine);
    if (result == 0)
        return 0;
    if (result == -1) {
        status = STATUS_CANT_SPAWN;
        launcherState.savedErrno = errno;
    } else {
        status = result;
    }

    if (launcherState.savedErrno != 0) {
        std::fprintf(stderr, "%s\n", std::strerror(launcherState.savedErrno));
        errno = 0;
        launcherState.savedErrno = 0;
    }

    if (launcherState.verbose) {
        writeIdentityLine(stderr, msgPrecedingCommandLine);
        return status;
    }
    std::fprintf(stderr, "exec status %d\n", status);
    if (status >= 0 && status <= 8)
        return status;
    writeIdentityLine(stderr, msgFollowingCommandLine);
    printArgVector(vector);
    return status;
}

std::int32_t spawnAndWait(const char* program, const char* commandLine)
{
    // What the launcher wrote so far must come before anything the child writes.
    std::fflush(stdout);
    std::fflush(stderr);
    std::int32_t exitCode = 0;
    switch (platformSpawnAndWait(program, commandLine, &exitCode)) {
    case PLATFORM_SPAWN_OK:
        return exitCode;
    case PLATFORM_SPAWN_NOT_CREATED:
        writeIdentityLine(stderr, msgCreateProcessFailed);
        return 1;
    case PLATFORM_SPAWN_NO_EXIT_CODE:
        break;
    }
    std::fputs("ERROR: GetExitCodeProcess failed!\n", stderr);
    return -1;
}

void printArgVector(const ArgVector* vector)
{
    for (std::int32_t i = 0; i < vector->count; ++i) {
        platformWriteText(stderr, vector->items[i]);
        std::fputs(" ", stderr);
    }
    std::fputs("\n", stderr);
}
