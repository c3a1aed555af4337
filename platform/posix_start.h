// The one way the launcher starts a program on POSIX: vfork, then execve,
// with nothing between them but system calls. The child run starts the
// script with it, the helper run the catalog helper.
#pragma once

#include <csignal>
#include <sys/types.h>

struct ProcessStart {
    const char* program;     // a path with a separator: never searched for
    char* const* argv;
    const sigset_t* mask;    // the program's signal mask
    // Descriptors for the program's standard input and output, or -1 to
    // leave the launcher's own. Nothing else is passed: every descriptor
    // the launcher opens is close-on-exec.
    int input;
    int output;
    bool errorsToNull;       // standard error on the null device
    pid_t launcher;          // the caller's own process id (getpid)
};

// Starts the program with the launcher's environment. The caller has every
// signal blocked: the child runs on the launcher's memory until exec, and no
// handler of the launcher's may run there. The child resets those handlers,
// then takes start.mask. Returns the process id, or -1 with error set to the
// error number of the step that failed (vfork, a descriptor's move, execve).
// The child's error comes back through the memory it shares with the
// launcher until exec; a child that failed has been started and has exited,
// and is reaped here.
pid_t posixStartProcess(const ProcessStart& start, int& error);
