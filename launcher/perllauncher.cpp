#include "launcher/perllauncher.h"

#include "launch/alloc.h"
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

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

namespace {

void writeVersionReport()
{
    const char* cmdDirectory = launcherState.cmdDirectory ? launcherState.cmdDirectory : "";
    const char* root = std::getenv("KORVUNDIR");
    writeVersionIdentityLine(stdout, msgInfo);
    writeBareText(stdout, msgProductVersion, launcherProductVersion);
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
    char* image = nullptr;
    int status = platformLauncherImage(&image);
    if (status == 0)
        status = resolveLauncherState(argc > 0 ? argv[0] : nullptr, image);
    launcherFree(image);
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

// The application object and the translators exist only once a message is
// to be written: a run that says nothing (the usual one) skips the locale
// set-up and the catalog look-ups. The catalog directory is checked at
// start all the same, so its fatal errors come before anything else.
int applicationArgc = 0;
char** applicationArgv = nullptr;
QByteArray catalogs;
std::optional<QCoreApplication> application;
std::optional<Catalog> launcherCatalog;
std::optional<Catalog> identityCatalog;

void createApplicationAndLoadCatalogs()
{
    application.emplace(applicationArgc, applicationArgv);
    launcherCatalog.emplace();
    identityCatalog.emplace();
    loadMessageCatalogs(catalogs, &*application, &*launcherCatalog, &*identityCatalog);
}

} // namespace

int perllauncher(int argc, char** argv)
{
    applicationArgc = argc;
    applicationArgv = argv;
    catalogs = catalogDirectory();
    loadCatalogsBeforeFirstTranslation(createApplicationAndLoadCatalogs);
    int status = startUp(argc, argv);
    // The translators and then the application go in reverse order of creation.
    identityCatalog.reset();
    launcherCatalog.reset();
    application.reset();
    return status;
}
