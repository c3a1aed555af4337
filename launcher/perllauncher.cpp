#include "launcher/perllauncher.h"

#include "launch/plan.h"
#include "launcher/discovery.h"
#include "launcher/options.h"
#include "launcher/version.h"
#include "messages/catalogs.h"
#include "messages/writer.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

void writeVersionReport(const Installation& where, MessageWriter& say)
{
    const char* cmdDirectory = where.cmdDirectory ? where.cmdDirectory.get() : "";
    const char* root = std::getenv("KORVUNDIR");
    say.versionIdentityLine(stdout, msgInfo);
    say.bareText(stdout, msgProductVersion, launcherProductVersion);
    say.bareText(stdout, msgCurrentSettings);
    say.bareText(stdout, msgPathToCmd, cmdDirectory);
    std::printf("    ORLTGT          = %s\n", where.targetDirectory.get());
    std::printf("    KORVUNDIR       = %s\n", root ? root : "");
}

// Collects the user arguments and sets the verbose and dry-run flags. Every
// argument but those beginning with "-##" is kept, options included.
Status scanArguments(const ProcessArguments& process, MessageWriter& say, RunOptions& how)
{
    for (int i = 1; i < process.count; ++i) {
        const char* argument = process.values[i];
        if (std::strncmp(argument, "-##", 3) == 0) {
            how.verbose = true;
            how.dryRun = true;
            continue;
        }
        if (matchOption(argument, "-VERBOSE", '\0', 2, say))
            how.verbose = true;
        if (argVectorAppend(how.userArguments, argument) != Status::Ok)
            return Status::NoMemory;
    }
    return Status::Ok;
}

Status exportForScript(const Installation& where, const RunOptions& how)
{
    if (how.verbose && exportEnvironment("ORLEMSTUDIO_VERBOSE", "on") != Status::Ok)
        return Status::NoEnvironmentSpace;
    if (exportEnvironment("ORLEMBIN", where.interpreterDirectory.get()) != Status::Ok)
        return Status::NoEnvironmentSpace;
    return Status::Ok;
}

// Everything after the catalog directory is known. The launcher's own
// start-up failures are reported with the error line; the child's status
// never is.
Status startUp(const ProcessArguments& process, const QString& catalogs)
{
    Installation where;
    Status status = resolveInstallation(process.count > 0 ? process.values[0] : "", where);
    MessageWriter say(catalogs, where.programName.get(), where.productVariant);
    if (status == Status::Ok && process.count == 2 && matchOption(process.values[1], "-VERSION", '\0', 2, say)) {
        writeVersionReport(where, say);
        return Status::Ok;
    }
    RunOptions how;
    how.process = process;
    if (status == Status::Ok)
        status = scanArguments(process, say, how);
    if (status == Status::Ok)
        status = exportForScript(where, how);
    if (status != Status::Ok) {
        say.errorLine(stderr, status);
        return status;
    }
    return runLaunchPlan(where, how, say);
}

} // namespace

int perllauncher(int argc, char** argv)
{
    // The catalog directory is checked at start, so that its fatal errors
    // come before anything else; the catalogs themselves load on the first
    // message only.
    QString catalogs = catalogDirectory();
    return statusCode(startUp(ProcessArguments{argc, argv}, catalogs));
}
