// The POSIX start of a program (vfork, then execve) and the one signal
// handler of the launcher's, which that start has to know about.
#include "platform/console.h"
#include "platform/posix_start.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#if defined(__linux__)
#include <sys/prctl.h>
#endif

extern char** environ;

namespace {

// The only signals the launcher ever gives a handler of its own; every
// handler it installs is installed in this file from this list. exec resets
// them, but the child runs between vfork and exec on the launcher's memory
// and must not run one there, so it resets each of them first. A fixed list
// rather than a query of every signal: the query would cost the start path
// some sixty system calls.
constexpr int caughtSignals[] = {SIGPIPE};

// What the child needs between vfork and exec. It lives in the launcher's
// frame, which the child shares until exec; the child's only write is the
// error of the step that failed.
struct ChildStart {
    const ProcessStart* start;
    pid_t launcher;
    volatile int error;
};

[[noreturn]] void failChild(ChildStart* child, int error)
{
    child->error = error != 0 ? error : ENOEXEC;
    _exit(127);
}

// Puts fd on target for the program; the copy is not close-on-exec. A
// descriptor already in place keeps its number and loses the flag.
bool moveOnto(int fd, int target)
{
    if (fd == target)
        return fcntl(fd, F_SETFD, 0) == 0;
    return dup2(fd, target) == target;
}

// Runs in the child, on the launcher's memory: only system calls, no
// allocation, no stdio.
[[noreturn]] void execChild(ChildStart* child)
{
    const ProcessStart& start = *child->start;
#if defined(__linux__)
    // The counterpart of the Windows job object: the child is killed when
    // the launcher dies, however it dies. A launcher that died before the
    // call would leave the child with another parent: it ends at once.
    if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || getppid() != child->launcher)
        failChild(child, ESRCH);
#endif
    // A signal that arrives once the program's mask is in place and before
    // exec must find the default action, not a handler of the launcher's
    // that would run on the launcher's memory. SIGCHLD already has its
    // default, which the child is meant to get.
    // An "ignore" is the caller's and stays.
    // One call sets the default and reads what was there; only an
    // "ignore", the rare case, costs a second one to put it back.
    struct sigaction byDefault;
    std::memset(&byDefault, 0, sizeof byDefault);
    byDefault.sa_handler = SIG_DFL;
    for (int signal : caughtSignals) {
        struct sigaction previous;
        if (sigaction(signal, &byDefault, &previous) == 0 && previous.sa_handler == SIG_IGN)
            sigaction(signal, &previous, nullptr);
    }
    if (start.input >= 0 && !moveOnto(start.input, 0))
        failChild(child, errno);
    if (start.output >= 0 && !moveOnto(start.output, 1))
        failChild(child, errno);
    if (start.errorsToNull) {
        // Not close-on-exec: a null device opened onto 2 itself stays.
        int null = open("/dev/null", O_WRONLY | O_NOCTTY);
        if (null < 0)
            failChild(child, errno);
        if (null != 2 && (dup2(null, 2) != 2 || close(null) != 0))
            failChild(child, errno);
    }
    sigprocmask(SIG_SETMASK, start.mask, nullptr);
    execve(start.program, start.argv, environ);
    failChild(child, errno);
}

// vfork suspends the launcher until the child has called exec or exited, so
// the child's error is set by the time it returns. Kept apart so that no
// local of the caller lives across vfork.
pid_t vforkChild(ChildStart* child)
{
    pid_t pid = vfork();
    if (pid == 0)
        execChild(child);
    return pid;
}

} // namespace

pid_t posixStartProcess(const ProcessStart& start, int& error)
{
    ChildStart child{&start, start.launcher, 0};
    pid_t pid = vforkChild(&child);
    if (pid < 0) {
        error = errno;
        return -1;
    }
    if (child.error != 0) {
        error = child.error;
        // The child has exited. A caller that ignores SIGCHLD has had the
        // system reap it already (ECHILD).
        while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
        }
        return -1;
    }
    error = 0;
    return pid;
}

void platformReportBrokenPipes()
{
    // A handler rather than "ignore": exec resets it, so the child starts
    // with the default action the launcher was given. A caller's "ignore"
    // already gives the launcher EPIPE and stays for the child. SIGPIPE is
    // in caughtSignals, so the vfork child resets it before exec.
    // The handler goes in first and the caller's action comes back out of
    // the same call; an "ignore" is then put back (nothing is written in
    // between).
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = [](int) {};
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    struct sigaction previous;
    if (sigaction(SIGPIPE, &action, &previous) == 0 && previous.sa_handler == SIG_IGN)
        sigaction(SIGPIPE, &previous, nullptr);
}
