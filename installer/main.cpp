// install-commands: the command installer's command line.
#include "installer/install.h"
#include "platform/platform.h"

#include <cstring>
#include <iostream>
#include <string>

namespace {

constexpr char usage[] =
    "usage: install-commands [--prune] [--dry-run] [--remove-all] [--launcher FILE] ROOT [TARGET]\n"
    "\n"
    "Gives every script NAME.pl in TARGET/cmd and in ROOT/lib/scripts its command\n"
    "in TARGET/cmd (TARGET defaults to ROOT), refreshes commands that run another\n"
    "version of the launcher, and says what it did. Files that are not launchers\n"
    "are never changed. Running it again changes nothing.\n"
    "\n"
    "  --prune         also remove commands whose script has gone\n"
    "  --dry-run       say what would be done, change nothing\n"
    "  --remove-all    remove every command from TARGET/cmd (the launcher stays)\n"
    "  --launcher FILE the launcher the commands run\n"
    "                  (default ROOT/cmd/perllauncher, with .exe on Windows)\n"
    "  --help          this text\n"
    "\n"
    "On POSIX a command is a relative symbolic link to the launcher in the same\n"
    "cmd/ directory (a target other than ROOT gets a copy of the launcher there),\n"
    "so replacing that one file upgrades every command. On Windows a command is\n"
    "NAME.exe, a hard link to the launcher where the file system allows it, else\n"
    "a copy; run the installer again after an upgrade.\n"
    "\n"
    "Exit status: 0 done, 1 something failed, 2 wrong usage.\n";

int wrongUsage(const std::string& why)
{
    std::cerr << "install-commands: " << why << "\n\n" << usage;
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    InstallRequest request;
    std::string launcher;
    int positional = 0;
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (!optionsEnded && argument == "--help") {
            std::cout << usage;
            return 0;
        } else if (!optionsEnded && argument == "--prune") {
            request.prune = true;
        } else if (!optionsEnded && argument == "--dry-run") {
            request.dryRun = true;
        } else if (!optionsEnded && argument == "--remove-all") {
            request.removeAll = true;
        } else if (!optionsEnded && argument == "--launcher") {
            if (++i == argc)
                return wrongUsage("--launcher needs a file");
            launcher = argv[i];
        } else if (!optionsEnded && argument == "--") {
            optionsEnded = true;
        } else if (!optionsEnded && argument.size() > 1 && argument[0] == '-') {
            return wrongUsage("unknown option " + argument);
        } else if (positional == 0) {
            request.root = std::filesystem::u8path(argument);
            ++positional;
        } else if (positional == 1) {
            request.target = std::filesystem::u8path(argument);
            ++positional;
        } else {
            return wrongUsage("too many arguments");
        }
    }
    if (positional == 0)
        return wrongUsage("no installation root given");
    if (positional == 1)
        request.target = request.root;
    request.suffix = platformExecutableSuffix();
    request.form = platformCommandForm() == PlatformCommandForm::SymbolicLink ? CommandForm::SymbolicLink
                                                                              : CommandForm::Copy;
    request.launcher = launcher.empty() ? request.root / "cmd" / (launcherFileStem + request.suffix)
                                        : std::filesystem::u8path(launcher);
    std::error_code error;
    for (std::filesystem::path* path : {&request.root, &request.target, &request.launcher}) {
        const std::filesystem::path absolute = std::filesystem::absolute(*path, error);
        if (!error)
            *path = absolute.lexically_normal();
    }
    // Runs take turns in one cmd/ (a package's maintainer script and an
    // administrator at the same time). Without the lock (no such directory,
    // no access) the run goes on and reports what it cannot do.
    const std::intptr_t lock = platformLockDirectory((request.target / "cmd").u8string().c_str());
    InstallCounts counts;
    const int status = installCommands(request, std::cout, std::cerr, counts);
    platformUnlockDirectory(lock);
    return status;
}
