// The child run on POSIX: the launcher starts the child itself (vfork, then
// exec) and relays signals while it waits, as a careful command runner does
// without a terminal of its own. The child stays in the launcher's process
// group, so what the terminal generates (Ctrl-C, Ctrl-\, Ctrl-Z, a hang-up)
// reaches both of them, and only what a user process sends to the launcher
// is passed on.
#include "platform/posix_child.h"
#include "platform/posix_start.h"
#include "platform/process.h"
#include "platform/scoped_handle.h"
#include "platform/windows_args.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// True for a signal that a user process sent to the launcher and that the
// child is to get from it. Not what the kernel generated: the terminal's
// keys and hang-up reached the child's process group as well. Not what the
// child sent, nor what came from a process group that the child or the
// launcher leads (an interactive shell's job, or a group the script made):
// its other members are the script's own descendants, a whole-group kill
// among them has reached the child already, and passing it on would only
// make the script signal itself. A supervisor in the caller's own group
// (Python's terminate(), a shell script's "kill $!", timeout) is obeyed.
//
// The sender's group is read while the sender may be ending; a sender that
// has been reaped has none, and its signal is passed on as one from
// outside. Without job control that loses nothing: no group is led by the
// launcher, and none by the child unless the script made one. What remains
// is a member of a group led by the launcher or the child, other than the
// script, that signals and is reaped before the launcher looks: the script
// may then get that signal twice.
bool sentFromOutside(const siginfo_t& info, pid_t child, pid_t launcher)
{
    if (info.si_code != SI_USER && info.si_code != SI_QUEUE)
        return false;
    // A sender outside the launcher's pid namespace shows as 0.
    if (info.si_pid <= 0)
        return true;
    if (info.si_pid == child)
        return false;
    pid_t senderGroup = getpgid(info.si_pid);
    return senderGroup != child && senderGroup != launcher;
}

// True when a stop of the child by signal is one that a shell manages as a
// job's stop: a terminal stop signal while the launcher has a controlling
// terminal. Then the launcher stops too, and the shell's SIGCONT continues
// both. Any other stop (SIGSTOP from a debugger or a CPU throttler, a
// terminal stop signal without a terminal) is the script's alone: nothing
// would continue the launcher, so it goes on waiting.
bool shellManagesStop(int signal)
{
    if (signal != SIGTSTP && signal != SIGTTIN && signal != SIGTTOU)
        return false;
    const Descriptor terminal(open("/dev/tty", O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
    return static_cast<bool>(terminal);
}

// Stops the launcher with the terminal stop signal that stopped the child,
// so that the shell sees the job stop, and returns once something continues
// it: true then, with the SIGCONT that did it taken. A stop signal already
// pending for the launcher (the terminal's Ctrl-Z reached it too) is taken
// first, so that one Ctrl-Z is one stop. In an orphaned process group the
// system discards the terminal stop signals: the launcher does not stop,
// returns false and goes on waiting, as nobody could continue it.
bool stopLikeChild(int signal)
{
    sigset_t stops;
    sigemptyset(&stops);
    sigaddset(&stops, SIGTSTP);
    sigaddset(&stops, SIGTTIN);
    sigaddset(&stops, SIGTTOU);
    const timespec now = {0, 0};
    while (sigtimedwait(&stops, nullptr, &now) > 0) {
    }
    struct sigaction stopAction, previous;
    std::memset(&stopAction, 0, sizeof stopAction);
    stopAction.sa_handler = SIG_DFL;
    sigemptyset(&stopAction.sa_mask);
    // An action that cannot be set leaves the launcher running: it goes on
    // waiting, as when nobody could continue it.
    if (sigaction(signal, &stopAction, &previous) != 0)
        return false;
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    // None of what follows can fail: a signal to the launcher itself, masks
    // and an action that the system has just taken or given for a signal
    // that may have an action (the only errors are EINVAL and EFAULT).
    kill(getpid(), signal);
    // The pending signal is delivered as the mask opens: the launcher stops
    // here until it is continued.
    sigprocmask(SIG_UNBLOCK, &only, nullptr);
    sigprocmask(SIG_BLOCK, &only, nullptr);
    sigaction(signal, &previous, nullptr);
    // Only SIGCONT continues a stopped process, and it stays pending while
    // blocked: it is here exactly when the launcher stopped.
    sigset_t resume;
    sigemptyset(&resume);
    sigaddset(&resume, SIGCONT);
    return sigtimedwait(&resume, nullptr, &now) == SIGCONT;
}

// Waits for the child with every signal blocked, taking them one at a time:
// the child's changes of state through SIGCHLD, the rest to be relayed.
SpawnOutcome relayUntilEnd(pid_t child, pid_t launcher)
{
    sigset_t all;
    sigfillset(&all);
    bool stopped = false;
    for (;;) {
        siginfo_t info;
        int signal = sigwaitinfo(&all, &info);
        if (signal < 0) {
            if (errno == EINTR)
                continue;
            return {SpawnEnd::NoExitCode, 0, errno};
        }
        if (signal == SIGCHLD || signal == SIGCONT) {
            // Read every change of state: SIGCHLD may stand for several,
            // and a SIGCONT to the whole group has continued the child too.
            bool resumed = false;
            for (;;) {
                int status = 0;
                pid_t waited = waitpid(child, &status, WNOHANG | WUNTRACED | WCONTINUED);
                if (waited == 0)
                    break;
                if (waited < 0) {
                    if (errno == EINTR)
                        continue;
                    return {SpawnEnd::NoExitCode, 0, errno};
                }
                if (WIFEXITED(status))
                    return {SpawnEnd::Exited, WEXITSTATUS(status), 0};
                if (WIFSIGNALED(status))
                    return {SpawnEnd::Signalled, WTERMSIG(status), 0};
                if (WIFCONTINUED(status)) {
                    stopped = false;
                } else if (WIFSTOPPED(status)) {
                    stopped = true;
                    if (shellManagesStop(WSTOPSIG(status)) && stopLikeChild(WSTOPSIG(status)))
                        resumed = true;
                }
            }
            // The launcher was continued while the child is still stopped
            // (a SIGCONT to the launcher alone): the child goes on with it.
            if (resumed && stopped)
                kill(child, SIGCONT);
            if (signal == SIGCHLD)
                continue;
        }
        if (sentFromOutside(info, child, launcher))
            kill(child, signal);
    }
}

// What the launcher changed for the wait, to be undone after it.
struct WaitState {
    sigset_t callerMask;
    struct sigaction callerChild;
};

// Blocks every signal, so that none is lost between the start and the
// wait, and gives SIGCHLD its default action: a caller that ignores it
// (perl's $SIG{CHLD}="IGNORE", then exec) would otherwise have the system
// reap the child and take its status away. The child is started with that
// default as well: an inherited "ignore" would break every wait of the
// script's (perl's system() and backticks give -1), and a Windows child
// inherits nothing of the kind.
int enterWait(WaitState& state, const WaitCalls& calls)
{
    sigset_t all;
    sigfillset(&all);
    if (calls.blockSignals(SIG_BLOCK, &all, &state.callerMask) != 0)
        return errno;
    struct sigaction childDefault;
    std::memset(&childDefault, 0, sizeof childDefault);
    childDefault.sa_handler = SIG_DFL;
    sigemptyset(&childDefault.sa_mask);
    if (calls.setAction(SIGCHLD, &childDefault, &state.callerChild) != 0) {
        int error = errno;
        // Cannot fail: the mask is the one the system has just given.
        sigprocmask(SIG_SETMASK, &state.callerMask, nullptr);
        return error;
    }
    return 0;
}

// Signals that came after the child's end were meant for the child (the
// terminal's Ctrl-C reached the launcher too, a relayed one arrived late):
// they are dropped, and the caller's mask and SIGCHLD action come back.
void leaveWait(const WaitState& state)
{
    sigset_t all;
    sigfillset(&all);
    const timespec now = {0, 0};
    while (sigtimedwait(&all, nullptr, &now) > 0) {
    }
    // Neither can fail: each puts back what the system gave in enterWait
    // (the only errors are EINVAL and EFAULT).
    sigaction(SIGCHLD, &state.callerChild, nullptr);
    sigprocmask(SIG_SETMASK, &state.callerMask, nullptr);
}

} // namespace

SpawnOutcome platformSpawnAndWait(const char* program, const char* commandLine)
{
    return posixSpawnAndWait(program, commandLine, WaitCalls{sigprocmask, sigaction});
}

SpawnOutcome posixSpawnAndWait(const char* program, const char* commandLine, const WaitCalls& calls)
{
    // execve would take a bare name from the current directory.
    if (!std::strchr(program, '/'))
        return {SpawnEnd::NotCreated, 0, ENOENT};
    std::size_t length = std::strlen(commandLine);
    std::unique_ptr<char, ModuleFree> buffer(static_cast<char*>(launcherAlloc(windowsSplitBufferSize(length))));
    std::unique_ptr<char*, ModuleFree> argv(
        static_cast<char**>(launcherAlloc(windowsSplitSlotCount(length) * sizeof(char*))));
    if (!buffer || !argv)
        return {SpawnEnd::NoMemory, 0, ENOMEM};
    windowsSplitCommandLine(commandLine, buffer.get(), argv.get());

    WaitState state;
    // The launcher's own failure: the program is not to blame.
    int error = enterWait(state, calls);
    if (error != 0)
        return {SpawnEnd::NotPrepared, 0, error};
    // The script gets the caller's mask and descriptors.
    const pid_t launcher = getpid();
    const ProcessStart start{program, argv.get(), &state.callerMask, -1, -1, false, launcher};
    pid_t pid = posixStartProcess(start, error);
    if (pid < 0) {
        leaveWait(state);
        return {SpawnEnd::NotCreated, 0, error};
    }
    buffer.reset();
    argv.reset();
    SpawnOutcome outcome = relayUntilEnd(pid, launcher);
    leaveWait(state);
    return outcome;
}
