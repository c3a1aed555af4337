// install-commands: the command installer's command line.
#include "installer/install.h"
#include "installer/system.h"
#include "platform/console.h"
#include "platform/filesystem.h"
#include "platform/paths.h"
#include "platform/process.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>
#include <ostream>
#include <string>
#include <vector>

namespace {

constexpr char usage[] =
    "usage: install-commands [--prune] [--dry-run] [--remove-all] [--list] [--launcher FILE] ROOT [TARGET]\n"
    "       install-commands --help | --version\n"
    "\n"
    "Gives every script NAME.pl in TARGET/cmd and in ROOT/lib/scripts its command\n"
    "in TARGET/cmd (TARGET defaults to ROOT), refreshes commands that run another\n"
    "version of the launcher, and says what it did. ROOT must be an installation\n"
    "(it has lib/locale). Files that are not launchers are never changed, and only\n"
    "commands the installer made (it keeps a record of them in cmd/, in the file\n"
    ".perllauncher-commands) are ever removed. Running it again changes nothing.\n"
    "\n"
    "  --prune         also remove recorded commands whose script has gone\n"
    "  --dry-run       say what would be done, change nothing\n"
    "  --remove-all    remove every recorded command from TARGET/cmd (the launcher\n"
    "                  and every other file stay)\n"
    "  --list          show each launcher in TARGET/cmd, what it is (link, copy),\n"
    "                  the launcher version it runs and whether the installer made it\n"
    "  --launcher FILE the launcher the commands run\n"
    "                  (default ROOT/cmd/perllauncher, with .exe on Windows)\n"
    "  --help, /?      this text (/? on Windows)\n"
    "  --version       the installer's version\n"
    "\n"
    "On POSIX a command is a relative symbolic link to the launcher in the same\n"
    "cmd/ directory (a target other than ROOT gets a copy of the launcher there),\n"
    "so replacing that one file upgrades every command. On Windows a command is\n"
    "NAME.exe, a copy of the launcher; run the installer again after an upgrade.\n"
    "A command in use is renamed aside and replaced.\n"
    "\n"
    "Runs in one cmd/ take turns: a run waits up to INSTALL_COMMANDS_LOCK_WAIT\n"
    "seconds (default 30) for another, then gives up. Run as root in a cmd/ that\n"
    "another user owns, it works as that user; in one that users other than root\n"
    "may write, it refuses.\n"
    "\n"
    "Exit status: 0 done, 1 something failed, 2 wrong usage.\n";

// Writes whole lines as they are completed, as characters to a Windows
// console, and remembers whether every write succeeded.
class LineOutput : public std::streambuf {
public:
    explicit LineOutput(std::FILE* stream) : stream_(stream) {}

    // Writes what is left; false (with the reason) when anything was lost.
    bool finish(std::string& reason)
    {
        writeLine();
        if (std::fflush(stream_) != 0 || std::ferror(stream_))
            remember();
        reason = reason_;
        return !failed_;
    }

protected:
    int_type overflow(int_type c) override
    {
        if (c == traits_type::eof())
            return traits_type::not_eof(c);
        line_ += static_cast<char>(c);
        if (c == '\n')
            writeLine();
        return c;
    }

    std::streamsize xsputn(const char* text, std::streamsize count) override
    {
        for (std::streamsize i = 0; i < count; ++i)
            overflow(static_cast<unsigned char>(text[i]));
        return count;
    }

    int sync() override
    {
        writeLine();
        return 0;
    }

private:
    void writeLine()
    {
        if (line_.empty())
            return;
        errno = 0;
        if (!platformWriteText(stream_, line_.c_str()) || std::fflush(stream_) != 0)
            remember();
        line_.clear();
    }

    void remember()
    {
        if (!failed_)
            reason_ = std::strerror(errno != 0 ? errno : EIO);
        failed_ = true;
    }

    std::FILE* stream_;
    std::string line_;
    bool failed_ = false;
    std::string reason_;
};

int wrongUsage(std::ostream& err, const std::string& why)
{
    err << "install-commands: " << why << "\n\n" << usage;
    return 2;
}

int lockWaitSeconds()
{
    const char* text = std::getenv("INSTALL_COMMANDS_LOCK_WAIT");
    if (!text || !*text)
        return 30;
    char* end = nullptr;
    const long seconds = std::strtol(text, &end, 10);
    return *end == '\0' && seconds >= 0 && seconds <= 24 * 3600 ? static_cast<int>(seconds) : 30;
}

// The arguments after argument 0 as the program's text. On Windows quotes
// only group and a backslash is always a backslash: no argument of the
// installer holds a quote, and a quoted directory may end in a backslash
// ("C:\suite\").
std::vector<std::string> programArguments(int argc, char** argv)
{
    SplitArgumentStorage store;
    if (platformOwnArguments(store, argc, argv, ArgumentRules::QuotesOnlyGroup) != Status::Ok)
        throw std::bad_alloc();
    return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
}

// The absolute form of a path as the user gave it; the path itself when
// the system gives none (opening it then says why).
std::string absolutePath(const std::string& path)
{
    OwnedString full;
    if (platformFullPath(path.c_str(), full) != Status::Ok)
        throw std::bad_alloc();
    return full ? full.get() : path;
}

enum class Action { Install, List, Help, Version };

int run(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err)
{
    InstallRequest request;
    Action action = Action::Install;
    std::string launcher;
    std::vector<std::string> places;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (optionsEnded || argument.size() < 2 || argument[0] != '-') {
            if (!optionsEnded && argument == "/?" && slashQuestionIsHelp())
                action = Action::Help;
            else
                places.push_back(argument);
        } else if (argument == "--help") {
            action = Action::Help;
        } else if (argument == "--version") {
            action = Action::Version;
        } else if (argument == "--list") {
            action = Action::List;
        } else if (argument == "--prune") {
            request.prune = true;
        } else if (argument == "--dry-run") {
            request.dryRun = true;
        } else if (argument == "--remove-all") {
            request.removeAll = true;
        } else if (argument == "--launcher") {
            if (++i == arguments.size())
                return wrongUsage(err, "--launcher needs a file");
            launcher = arguments[i];
        } else if (argument == "--") {
            optionsEnded = true;
        } else {
            return wrongUsage(err, "unknown option " + argument);
        }
    }
    if (action == Action::Help) {
        out << usage;
        return 0;
    }
    if (action == Action::Version) {
        out << "install-commands " << INSTALLER_VERSION << '\n';
        return 0;
    }
    if (places.empty())
        return wrongUsage(err, "no installation root given");
    if (places.size() > 2)
        return wrongUsage(err, "too many arguments");
    // An empty argument (an unset variable in a script) must not stand for
    // the current directory.
    for (const std::string& place : places)
        if (place.empty())
            return wrongUsage(err, "an empty directory name was given");
    const auto absolute = [](const std::string& path) {
        return std::filesystem::u8path(absolutePath(path)).lexically_normal();
    };
    request.root = absolute(places[0]);
    request.target = absolute(places.size() == 2 ? places[1] : places[0]);
    request.suffix = platformExecutableSuffix();
    request.form = commandsAreLinks() ? CommandForm::SymbolicLink : CommandForm::Copy;
    request.launcher = launcher.empty() ? request.root / layout::cmdDirectory / (launcherFileStem + request.suffix)
                                        : absolute(launcher);
    request.lockWaitSeconds = lockWaitSeconds();
    if (action == Action::List)
        return listCommands(request, out, err);
    InstallCounts counts;
    return installCommands(request, out, err, counts);
}

} // namespace

int main(int argc, char** argv)
{
    // Before any file is opened: a file the installer writes must not take
    // the number of a closed standard descriptor, or its reports would go
    // into that file.
    platformGuardStandardDescriptors();
    LineOutput outBuffer(stdout);
    LineOutput errBuffer(stderr);
    std::ostream out(&outBuffer);
    std::ostream err(&errBuffer);
    int status = 1;
    // Every file operation reports through its result; what is left to
    // throw is running out of memory, which ends the run with a reason.
    try {
        status = run(programArguments(argc, argv), out, err);
    } catch (const std::exception& error) {
        err << "install-commands: stopped: " << error.what() << '\n';
    }
    std::string reason;
    if (!outBuffer.finish(reason)) {
        err << "install-commands: cannot write standard output: " << reason << '\n';
        if (status == 0)
            status = 1;
    }
    errBuffer.finish(reason);
    return status;
}
