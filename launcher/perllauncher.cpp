#include "launcher/perllauncher.h"

#include "launch/plan.h"
#include "launcher/discovery.h"
#include "launcher/identity/catalogs.h"
#include "launcher/identity/lines.h"
#include "launcher/identity/status.h"
#include "launcher/options.h"
#include "launcher/state.h"
#include "launcher/version.h"
#include "platform/platform.h"

#include <QCoreApplication>
#include <QTranslator>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

namespace {

// Returns 0, or the error number of the first write to standard output that
// failed: stdio keeps an error flag, and errno is the failed write's own
// until the next call.
int writeVersionReport()
{
    int error = 0;
    auto noteError = [&error] {
        if (error == 0 && std::ferror(stdout))
            error = errno != 0 ? errno : EIO;
    };
    const char* cmdDirectory = launcherState.cmdDirectory ? launcherState.cmdDirectory : "";
    const char* root = std::getenv("KORVUNDIR");
    writeVersionIdentityLine(stdout, msgInfo);
    noteError();
    writeBareText(stdout, msgProductVersion, launcherProductVersion);
    noteError();
    writeBareText(stdout, msgCurrentSettings);
    noteError();
    writeBareText(stdout, msgPathToCmd, cmdDirectory);
    noteError();
    std::printf("    ORLTGT          = %s\n", launcherState.targetDirectory);
    noteError();
    std::printf("    KORVUNDIR       = %s\n", root ? root : "");
    noteError();
    if (std::fflush(stdout) != 0 && error == 0)
        error = errno;
    return error;
}

// Collects the user arguments and sets the verbose and dry-run flags. Every
// argument but those beginning with "-##" is kept, options included.
int scanArguments(int argc, char** argv)
{
    launcherState.verbose = 0;
    launcherState.dryRun = 0;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "-##", 3) == 0) {
            launcherState.verbose = 1;
            launcherState.dryRun = 1;
            continue;
        }
        if (matchOption(argv[i], "-VERBOSE", '\0', 2))
            launcherState.verbose = 1;
        if (argVectorAppend(&launcherState.userArguments, argv[i]) != 0)
            return STATUS_NO_MEMORY;
    }
    return 0;
}

int exportForScript()
{
    if (launcherState.verbose && exportEnvironment("ORLEMSTUDIO_VERBOSE", "on") != 0)
        return STATUS_NO_ENVIRONMENT_SPACE;
    if (exportEnvironment("ORLEMBIN", launcherState.interpreterDirectory) != 0)
        return STATUS_NO_ENVIRONMENT_SPACE;
    return 0;
}

// Everything after the catalogs are loaded. The launcher's own start-up
// failures are reported with the error line; the child's status never is.
// A version report that cannot be written fails as command-line tools do:
// the system's reason on standard error, and status 100, the status whose
// message is that reason (1 would read as "No memory left").
int startUp(int argc, char** argv, int* deathSignal)
{
    launcherState.userArguments = nullptr;
    int status = resolveLauncherState(argc > 0 ? argv[0] : "");
    if (status == 0 && argc == 2 && matchOption(argv[1], "-VERSION", '\0', 2)) {
        int error = writeVersionReport();
        if (error == 0)
            return 0;
        launcherState.savedErrno = error;
        status = STATUS_SYSTEM_ERROR;
    }
    if (status == 0)
        status = scanArguments(argc, argv);
    if (status == 0)
        status = exportForScript();
    if (status != 0) {
        writeErrorLine(stderr, status);
        return status;
    }
    return runLaunchPlan(launcherState.userArguments, deathSignal);
}

// The application object and the translators exist only once a message is
// to be written: a run that says nothing (the usual one) skips the locale
// set-up and the catalog look-ups. The catalog directory is checked at
// start all the same, so its fatal errors come before anything else.
// Qt takes the count by reference and removes the options it knows
// (-qmljsdebugger=...) from the vector in place, so it gets a private vector
// of argument 0 alone: every other argument is the script's.
int applicationArgc = 0;
char** applicationArgv = nullptr;
QString catalogs;
std::optional<QCoreApplication> application;
std::optional<QTranslator> launcherTranslator;
std::optional<QTranslator> identityTranslator;

void createApplicationAndLoadCatalogs()
{
    application.emplace(applicationArgc, applicationArgv);
    launcherTranslator.emplace();
    identityTranslator.emplace();
    loadMessageCatalogs(catalogs, &*application, &*launcherTranslator, &*identityTranslator);
}

} // namespace

int perllauncher(int argc, char** argv)
{
    char* applicationArguments[2] = {argc > 0 ? argv[0] : nullptr, nullptr};
    applicationArgc = argc > 0 ? 1 : 0;
    applicationArgv = applicationArguments;
    catalogs = catalogDirectory();
    loadCatalogsBeforeFirstTranslation(createApplicationAndLoadCatalogs);
    int deathSignal = 0;
    int status = startUp(argc, argv, &deathSignal);
    // The translators and then the application go in reverse order of creation.
    identityTranslator.reset();
    launcherTranslator.reset();
    application.reset();
    applicationArgv = nullptr;
    // A child that died by a signal ends the launcher by the same signal,
    // once nothing of the launcher's is left to tidy up.
    if (deathSignal != 0) {
        std::fflush(nullptr);
        platformEndBySignal(deathSignal);
    }
    return status;
}
