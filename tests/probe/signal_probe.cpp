// Stand-in for the suite's interpreter that records the signals it receives
// (POSIX only). It appends the number of every signal it catches to the file
// SIGNAL_LOG, one line each, then:
//   SIGNAL_STOP=N   stops itself with signal N (0: does not stop) once set
//                   up, and goes on when continued; then exits with
//                   PROBE_EXIT (default 0)
//   SIGNAL_READY=F  writes its process id into F once set up (before it
//                   stops, with SIGNAL_STOP) and otherwise waits for
//                   signals. SIGRTMAX is its finish signal: it ends as the
//                   first signal it logged would have ended it without a
//                   handler (death by that signal), or exits with status 0
//                   when that signal ends nothing
//   neither         exits with PROBE_EXIT at once
// The stop signals of the terminal (SIGTSTP, SIGTTIN, SIGTTOU) keep their
// default action, so that Ctrl-Z stops it.
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <fcntl.h>
#include <unistd.h>

namespace {

int logFile = -1;
volatile sig_atomic_t firstSignal = 0;

void writeNumber(int fd, int number)
{
    char text[16];
    int length = 0;
    char digits[12];
    int count = 0;
    do
        digits[count++] = static_cast<char>('0' + number % 10);
    while ((number /= 10) > 0);
    while (count > 0)
        text[length++] = digits[--count];
    text[length++] = '\n';
    ssize_t ignored = write(fd, text, static_cast<size_t>(length));
    (void)ignored;
}

void record(int signal)
{
    int savedErrno = errno;
    writeNumber(logFile, signal);
    if (signal == SIGRTMAX) {
        int first = firstSignal;
        if (first != 0) {
            std::signal(first, SIG_DFL);
            sigset_t only;
            sigemptyset(&only);
            sigaddset(&only, first);
            sigprocmask(SIG_UNBLOCK, &only, nullptr);
            raise(first);
        }
        _exit(0);
    }
    if (firstSignal == 0)
        firstSignal = signal;
    errno = savedErrno;
}

bool catches(int signal)
{
    switch (signal) {
    case SIGKILL:
    case SIGSTOP:
    case SIGTSTP:
    case SIGTTIN:
    case SIGTTOU:
    case SIGCHLD:
        return false;
    default:
        return signal < 32 || (signal >= SIGRTMIN && signal <= SIGRTMAX);
    }
}

} // namespace

int main()
{
    const char* logPath = std::getenv("SIGNAL_LOG");
    if (!logPath)
        return 2;
    logFile = open(logPath, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (logFile < 0)
        return 2;
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = record;
    sigfillset(&action.sa_mask);
    for (int signal = 1; signal <= SIGRTMAX; ++signal)
        if (catches(signal))
            sigaction(signal, &action, nullptr);
    // Whatever the launcher was given, the probe takes every signal.
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);

    const char* ready = std::getenv("SIGNAL_READY");
    if (ready) {
        // Written under another name and renamed, so that a reader never
        // sees it half written.
        std::string temporary = std::string(ready) + ".new";
        if (std::FILE* file = std::fopen(temporary.c_str(), "w")) {
            std::fprintf(file, "%ld\n", static_cast<long>(getpid()));
            std::fclose(file);
            std::rename(temporary.c_str(), ready);
        }
    }
    const char* stop = std::getenv("SIGNAL_STOP");
    if (stop)
        kill(getpid(), std::atoi(stop));
    if (stop || !ready) {
        const char* code = std::getenv("PROBE_EXIT");
        return code ? std::atoi(code) : 0;
    }
    for (;;)
        pause();
}
