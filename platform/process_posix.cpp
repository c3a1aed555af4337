// POSIX has no raw command line and no CreateProcess: this file reproduces
// the Windows process model. The raw command line is the Windows rendering of
// the original argument vector, and a child's command line is split by the
// Windows C runtime rules before it is started (posix_child.cpp), so the
// child receives exactly what a Windows child would.
#include "platform/process.h"
#include "platform/windows_args.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/resource.h>

Status platformOwnArguments(SplitArgumentStorage&, int&, char**&, ArgumentRules)
{
    return Status::Ok;
}

Status platformRawCommandLine(const ProcessArguments& arguments, OwnedString& line)
{
    std::size_t length = windowsRenderedLength(arguments.count, arguments.values);
    line.reset(static_cast<char*>(launcherAlloc(length + 1)));
    if (!line)
        return Status::NoMemory;
    windowsRenderCommandLine(arguments.count, arguments.values, line.get());
    return Status::Ok;
}

// POSIX passes the arguments as a vector: no line limit of its own (the
// system's argument size limit fails the start itself), no code page.
Status platformCheckCommandLine(const char*, LineCheck& check)
{
    check = LineCheck();
    return Status::Ok;
}

bool platformIsLengthError(int systemError)
{
    return systemError == ENAMETOOLONG;
}

bool platformIsQuietSignal(int signal)
{
    return signal == SIGINT || signal == SIGQUIT || signal == SIGPIPE || signal == SIGTERM || signal == SIGHUP;
}

void platformEndBySignal(int signal)
{
    // A limit that cannot be lowered (no such failure is known for the soft
    // limit) leaves the system's rule: the launcher may then write a core.
    struct rlimit core;
    if (getrlimit(RLIMIT_CORE, &core) == 0) {
        core.rlim_cur = 0;
        setrlimit(RLIMIT_CORE, &core);
    }
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    // sigaction fails only for SIGKILL, whose action is the default anyway;
    // the mask change cannot fail. A signal whose default is to be ignored
    // leaves raise returning, and the caller returns the exit status.
    sigaction(signal, &action, nullptr);
    sigset_t unblock;
    sigemptyset(&unblock);
    sigaddset(&unblock, signal);
    sigprocmask(SIG_UNBLOCK, &unblock, nullptr);
    raise(signal);
}
