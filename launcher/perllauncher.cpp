#include "launcher/perllauncher.h"

#include "launch/plan.h"
#include "launcher/discovery.h"
#include "launcher/identity/catalogs.h"
#include "launcher/identity/lines.h"
#include "launcher/identity/status.h"
#include "launcher/options.h"
#include "launcher/state.h"

#include <QCoreApplication>
#include <QTranslator>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

const char productVersion[] = "8.2.0.1.070.020";

void writeVersionReport()
{
    const char* cmdDirectory = launcherState.cmdDirectory ? launcherState.cmdDirectory : "";
    const char* root = std::getenv("KORVUNDIR");
    writeVersionIdentityLine(stdout, msgInfo);
    writeBareText(stdout, msgProductVersion, productVersion);
    writeBareText(stdout, msgCurrentSettings);
    writeBareText(stdout, msgPathToCmd, cmdDirectory);
    std::printf("    ORLTGT          = %s\n", launcherState.targetDirectory);
    std::printf("    KORVUNDIR       = %s\n", root ? root : "");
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
int startUp(int argc, char** argv)
{
    launcherState.userArguments = nullptr;
    int status = resolveLauncherState(argc > 0 ? argv[0] : "");
    if (status == 0 && argc == 2 && matchOption(argv[1], "-VERSION", '\0', 2)) {
        writeVersionReport();
        return 0;
    }
    if (status == 0)
        status = scanArguments(argc, argv);
    if (status == 0)
        status = exportForScript();
    if (status != 0) {
        writeErrorLine(stderr, status);
        return status;
    }
    return runLaunchPlan(launcherState.userArguments);
}

} // namespace

int perllauncher(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    QTranslator launcherTranslator;
    QTranslator identityTranslator;
    loadMessageCatalogs(&application, &launcherTranslator, &identityTranslator);
    // The translators and then the application go in reverse order of
    // creation when this returns.
    return startUp(argc, argv);
}
