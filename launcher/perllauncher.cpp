#include "launcher/perllauncher.h"

#include "launch/childrun.h"
#include "launch/plan.h"
#include "launcher/discovery.h"
#include "launcher/exports.h"
#include "launcher/options.h"
#include "launcher/version.h"
#include "launcher/catalog_directory.h"
#include "messages/writer.h"
#include "platform/platform.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// Returns 0, or the error number of the first write to standard output that
// failed: stdio keeps an error flag, and errno is the failed write's own
// until the next call.
int writeVersionReport(const Installation& where, MessageWriter& say)
{
    int error = 0;
    auto noteError = [&error] {
        if (error == 0 && std::ferror(stdout))
            error = errno != 0 ? errno : EIO;
    };
    const char* cmdDirectory = where.cmdDirectory ? where.cmdDirectory.get() : "";
    say.versionIdentityLine(stdout, msgInfo);
    noteError();
    say.translatedText(stdout, msgProductVersion, launcherProductVersion);
    noteError();
    say.translatedText(stdout, msgCurrentSettings);
    noteError();
    say.translatedText(stdout, msgPathToCmd, cmdDirectory);
    noteError();
    say.untranslatedText(stdout, {"    ORLTGT          = ", where.targetDirectory.get(), "\n"});
    noteError();
    say.untranslatedText(stdout, {"    KORVUNDIR       = ", where.root.get(), "\n"});
    noteError();
    if (std::fflush(stdout) != 0 && error == 0)
        error = errno;
    return error;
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
        if (takeOption(matchOption(argument, "-VERBOSE", 2), argument, "-VERBOSE", say))
            how.verbose = true;
        if (argVectorAppend(how.userArguments, argument) != Status::Ok)
            return Status::NoMemory;
    }
    return Status::Ok;
}

// Everything after the installation is found: the version query, the
// argument scan (into how), the exports and the launch. The single argument
// is matched against -VERSION, with its warning, before the scan matches it
// against -VERBOSE, with its own.
LaunchOutcome reportVersionOrLaunch(const ProcessArguments& process, const Installation& where, RunOptions& how, MessageWriter& say)
{
    const char* single = process.count == 2 ? process.values[1] : nullptr;
    if (single && takeOption(matchOption(single, "-VERSION", 2), single, "-VERSION", say)) {
        // A version report that cannot be written fails as command-line
        // tools do: the system's reason, and status 100, the status whose
        // message is that reason (1 would read as "No memory left").
        int error = writeVersionReport(where, say);
        return LaunchOutcome::launcher(error == 0 ? Status::Ok : Status::SystemError, SystemError::runtime(error));
    }
    how.process = process;
    Status status = scanArguments(process, say, how);
    if (status == Status::Ok)
        status = exportForScript(where, how);
    if (status != Status::Ok)
        return LaunchOutcome::launcher(status);
    return runLaunchPlan(where, how, say);
}

Status findInstallation(const ProcessArguments& process, const LauncherEnvironment& environment,
                        ImageLookup findImage, Installation& where)
{
    OwnedString image;
    Status status = findImage(image);
    if (status == Status::Ok)
        status = resolveInstallation(process.count > 0 ? process.values[0] : nullptr, image.get(), environment, where);
    return status;
}

// The catalog directory's failures, said without catalogs: the fatal
// messages are untranslated, with the path's own bytes.
void writeCatalogFailure(CatalogPlacesEnd end, const char* directory)
{
    MessageWriter say(CatalogSource{}, nullptr, Product::Korvun, platformWriteText);
    if (end == CatalogPlacesEnd::NoMemory)
        say.errorLine(stderr, Status::NoMemory);
    else if (end == CatalogPlacesEnd::NoRoot)
        say.untranslatedText(stderr, {"Fatal Error: please setup KORVUNDIR environment variable.\n"});
    else
        say.untranslatedText(stderr, {"Fatal Error: directory doesn't exist '", directory, "'\n"});
}

constexpr int catalogFailureStatus = 1;

} // namespace

int runLauncher(int argc, char** argv, ImageLookup findImage)
{
    EnvironmentStore store;
    LauncherEnvironment environment;
    if (readLauncherEnvironment(store, environment) != Status::Ok) {
        writeCatalogFailure(CatalogPlacesEnd::NoMemory, nullptr);
        return statusCode(Status::NoMemory);
    }
    // The catalog directory is checked first, so that its fatal errors come
    // before anything else; the catalog helper runs on the first message
    // only.
    OwnedString catalogs, helper;
    CatalogPlacesEnd placed = catalogPlaces(environment.root, catalogs, helper);
    if (placed != CatalogPlacesEnd::Found) {
        writeCatalogFailure(placed, catalogs.get());
        return placed == CatalogPlacesEnd::NoMemory ? statusCode(Status::NoMemory) : catalogFailureStatus;
    }
    const ProcessArguments process{argc, argv};
    Installation where;
    Status found = findInstallation(process, environment, findImage, where);
    MessageWriter say(CatalogSource{catalogs.get(), helper.get()}, where.programName.get(), where.product,
                      platformWriteText);
    RunOptions how;
    LaunchOutcome outcome = found == Status::Ok ? reportVersionOrLaunch(process, where, how, say) : LaunchOutcome::launcher(found);
    const std::int32_t status = exitStatus(outcome);
    reportOutcome(outcome, status, how.verbose, say);
    // A child that died by a signal ends the launcher by the same signal,
    // once everything it wrote is out.
    if (outcome.end == LaunchEnd::ChildSignalled) {
        std::fflush(nullptr);
        platformEndBySignal(outcome.code);
    }
    return status;
}
