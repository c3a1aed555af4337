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

int runCommand(ArgVector** vector, int leadingCount, const char* missingInterpreter, int* deathSignal)
{
    int status = runAndReport(*vector, leadingCount, missingInterpreter, deathSignal);
    argVectorFree(vector);
    return status;
}

int runAndReport(const ArgVector* vector, int leadingCount, const char* missingInterpreter, int* deathSignal)
{
    launcherState.savedErrno = 0;
    errno = 0;

    char** commandLine = &launcherState.childCommandLine;
    launcherFree(*commandLine);
    int status = buildChildCommandLine(vector->items, leadingCount, commandLine);
    if (status != 0)
        return status;

    if (launcherState.verbose) {
        std::fprintf(stderr, "%s\n", *commandLine);
        if (launcherState.dryRun) {
            launcherState.savedErrno = 0;
            return 0;
        }
    }

    int signal = 0;
    std::int32_t result = spawnAndWait(vector->items[0], *commandLine, missingInterpreter, &signal);
    if (result == 0)
        return 0;
    if (signal != 0)
        *deathSignal = signal;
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
    // A death by Ctrl-C, a closed pipe or a termination request is the
    // normal end of a program: the launcher dies the same way, quietly.
    if (signal != 0 && platformIsQuietSignal(signal))
        return status;
    std::fprintf(stderr, "exec status %d\n", status);
    if (status >= 0 && status <= 8)
        return status;
    writeIdentityLine(stderr, msgFollowingCommandLine);
    printArgVector(vector);
    return status;
}

std::int32_t spawnAndWait(const char* program, const char* commandLine, const char* missingInterpreter,
                          int* deathSignal)
{
    // What the launcher wrote so far must come before anything the child writes.
    std::fflush(stdout);
    std::fflush(stderr);
    std::int32_t code = 0;
    switch (platformSpawnAndWait(program, commandLine, &code)) {
    case PLATFORM_SPAWN_OK:
        return code;
    case PLATFORM_SPAWN_SIGNALLED:
        *deathSignal = code;
        return 128 + code;
    case PLATFORM_SPAWN_NOT_CREATED: {
        // The reason is looked up after the first line, which sets the
        // locale up, so that it comes in the user's language as well.
        writeIdentityLine(stderr, msgCreateProcessFailed);
        char reason[512];
        platformSystemErrorText(code, reason, sizeof reason);
        writeIdentityLine(stderr, msgCannotStart, program, reason);
        if (missingInterpreter)
            writeIdentityLine(stderr, msgInterpreterNotFound, missingInterpreter);
        return 1;
    }
    case PLATFORM_SPAWN_NO_EXIT_CODE:
        break;
    }
    std::fputs("ERROR: GetExitCodeProcess failed!\n", stderr);
    return -1;
}

void printArgVector(const ArgVector* vector)
{
    for (std::int32_t i = 0; i < vector->count; ++i)
        std::fprintf(stderr, "%s ", vector->items[i]);
    std::fputs("\n", stderr);
}
