#include "launch/plan.h"

#include "base/layout.h"
#include "base/naming.h"
#include "base/strings.h"
#include "launch/childrun.h"
#include "launch/paths.h"
#include "platform/platform.h"

#include <cstring>

namespace {

constexpr int interpreterLeadingItems = 3;
constexpr int fallbackLeadingItems = 1;

// A file test that failed only because the system refuses the path for its
// length says nothing about the file: the run stops, nothing started, and
// its report names the path, instead of silently taking another script or
// the fallback program.
LaunchOutcome refusedForLength(OwnedString path)
{
    LaunchOutcome outcome = LaunchOutcome::ending(LaunchEnd::PathTooLong);
    outcome.path = std::move(path);
    return outcome;
}

// An existing script is named by its short form, file name included, so
// that an interpreter reading its command line in another code page still
// finds it (a command 日本 on a Western system); a path without one (no such
// file, or no short forms on this system) keeps its long form.
Status shortenExistingScript(OwnedString& scriptPath)
{
    OwnedString shortForm;
    Status status = convertSeparatorsAndShorten(scriptPath.get(), shortForm);
    if (status == Status::Ok)
        scriptPath = std::move(shortForm);
    return status;
}

// The script's file name for the program name.
Status buildScriptName(const char* programName, OwnedString& name)
{
    Status status = stringCopy(name, programName, scriptStemLength(programName, std::strlen(programName)));
    if (status == Status::Ok)
        status = stringAppend(name, layout::scriptExtension, "");
    return status;
}

// The script in the cmd directory, else in the scripts directory (in its
// short form), whether or not it exists there. A launcher that does not know
// its own directory has no cmd-directory script: a bare name would be taken
// from the current directory. Status::PathTooLong, with the path in
// refused, when the system refuses the cmd-directory script's path for its
// length.
Status buildScriptPath(const Installation& where, OwnedString& scriptPath, OwnedString& refused)
{
    const PathRules rules = platformPathRules();
    OwnedString scriptName;
    if (buildScriptName(where.programName.get(), scriptName) != Status::Ok)
        return Status::NoMemory;
    if (where.cmdDirectory) {
        Status status = buildFilePath(scriptPath, scriptName.get(), nullptr, where.cmdDirectory.get(), rules);
        if (status != Status::Ok)
            return status;
        if (platformIsRegularFile(scriptPath.get()))
            return shortenExistingScript(scriptPath);
        if (platformPathTooLong(scriptPath.get())) {
            refused = std::move(scriptPath);
            return Status::PathTooLong;
        }
        scriptPath.get()[0] = '\0';
    }
    OwnedString shortScripts;
    Status status = convertSeparatorsAndShorten(where.scriptsDirectory.get(), shortScripts);
    if (status == Status::Ok)
        status = buildFilePath(scriptPath, scriptName.get(), nullptr, shortScripts.get(), rules);
    if (status == Status::Ok)
        status = shortenExistingScript(scriptPath);
    return status;
}

Status buildInterpreterItems(const Installation& where, const char* interpreterPath, OwnedArgVector& vector,
                             OwnedString& refused)
{
    Status status = argVectorAddOrExtend(vector, interpreterPath, " ");
    if (status == Status::Ok)
        status = argVectorAddOrExtend(vector, "-I", " ");
    if (status == Status::Ok)
        status = argVectorAddOrExtend(vector, where.perlLibDirectory.get(), "");
    OwnedString scriptPath;
    if (status == Status::Ok)
        status = buildScriptPath(where, scriptPath, refused);
    if (status == Status::Ok)
        status = argVectorAddOrExtend(vector, scriptPath.get(), " ");
    return status;
}

Status buildFallbackItem(const Installation& where, OwnedArgVector& vector)
{
    OwnedString name;
    Status status = stringAppend(name, where.programName.get(), "");
    if (status == Status::Ok)
        status = stringAppend(name, layout::fallbackSuffix, "");
    if (status == Status::Ok)
        status = stringAppend(name, platformExecutableSuffix(), "");
    // The fallback lies beside the launcher, never in the current directory.
    // Without a known cmd directory the name stays bare, and the child run
    // refuses to start it.
    if (status == Status::Ok && where.cmdDirectory) {
        OwnedString besideLauncher;
        status = buildFilePath(besideLauncher, name.get(), nullptr, where.cmdDirectory.get(), platformPathRules());
        name = std::move(besideLauncher);
    }
    if (status == Status::Ok)
        status = argVectorAddOrExtend(vector, name.get(), " ");
    return status;
}

} // namespace

LaunchOutcome runLaunchPlan(const Installation& where, const RunOptions& how, MessageWriter& say)
{
    OwnedString interpreterPath;
    Status status = buildFilePath(interpreterPath, layout::interpreterName, platformExecutableSuffix(),
                                  where.interpreterDirectory.get(), platformPathRules());
    if (status != Status::Ok)
        return LaunchOutcome::launcher(status);

    OwnedArgVector vector;
    OwnedString refused;
    // An interpreter that the search along PATH found needs no second test.
    bool interpreter = where.interpreterFound || platformIsRegularFile(interpreterPath.get());
    if (!interpreter && platformPathTooLong(interpreterPath.get()))
        return refusedForLength(std::move(interpreterPath));
    status = interpreter ? buildInterpreterItems(where, interpreterPath.get(), vector, refused)
                         : buildFallbackItem(where, vector);
    if (status == Status::Ok)
        status = argVectorAppendAll(vector, how.userArguments.get());
    if (status == Status::PathTooLong)
        return refusedForLength(std::move(refused));
    if (status != Status::Ok)
        return LaunchOutcome::launcher(status);
    if (interpreter)
        return runChild(std::move(vector), interpreterLeadingItems, nullptr, how, say);
    return runChild(std::move(vector), fallbackLeadingItems, std::move(interpreterPath), how, say);
}
