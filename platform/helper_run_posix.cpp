#include "platform/helper_run.h"
#include "platform/platform.h"
#include "platform/posix_start.h"
#include "platform/scoped_handle.h"

#include "base/strings.h"

#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

bool makePipe(Descriptor& readEnd, Descriptor& writeEnd)
{
    int fds[2];
    // Close-on-exec: the helper gets its ends by dup2 (which clears the flag
    // on the copy), and no other child ever sees them.
    if (pipe2(fds, O_CLOEXEC) != 0)
        return false;
    readEnd.reset(fds[0]);
    writeEnd.reset(fds[1]);
    return true;
}

long long nowMilliseconds()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// Puts the whole request into the pipe before the helper exists: the launcher
// still holds the read end, so the write can neither raise SIGPIPE nor wait
// for a reader. A request larger than the pipe holds is refused.
bool fillPipe(int fd, const char* request, std::size_t size)
{
    if (fcntl(fd, F_SETFL, O_NONBLOCK) != 0)
        return false;
    while (size > 0) {
        ssize_t n = write(fd, request, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        request += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// Starts the helper as the launcher starts a script, with the pipe ends as
// its standard input and output. Returns 0, or the error number of the step
// that failed.
int startHelper(const char* program, int input, int output, pid_t& pid)
{
    // Every signal blocked while the child shares the launcher's memory;
    // the helper starts with none blocked, whatever the caller blocks.
    sigset_t all, previous, none;
    sigfillset(&all);
    sigemptyset(&none);
    if (sigprocmask(SIG_BLOCK, &all, &previous) != 0)
        return errno;
    char* argv[] = {const_cast<char*>(program), nullptr};
    const ProcessStart start{program, argv, &none, input, output, true, getpid()};
    int error = 0;
    pid = posixStartProcess(start, error);
    // Cannot fail: the mask is one that sigprocmask has just given.
    sigprocmask(SIG_SETMASK, &previous, nullptr);
    return error;
}

// Reaps the helper; one that has not ended by the deadline is killed first.
// A caller that ignores SIGCHLD has the system reap it (ECHILD).
void reap(pid_t pid, long long deadline)
{
    for (;;) {
        pid_t r = waitpid(pid, nullptr, WNOHANG);
        if (r == pid || (r < 0 && errno != EINTR))
            return;
        if (r == 0 && nowMilliseconds() >= deadline) {
            kill(pid, SIGKILL);
            while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
            }
            return;
        }
        // It has closed its output and is on its way out.
        timespec pause = {0, 200 * 1000};
        nanosleep(&pause, nullptr);
    }
}

// Reads until the helper closes its output, the answer grows past the limit,
// or the deadline passes.
HelperEnd readAnswer(int fd, const HelperLimits& limits, long long deadline, OwnedString& answer,
                     std::size_t& size)
{
    std::size_t capacity = 4096;
    answer.reset(static_cast<char*>(launcherAlloc(capacity)));
    if (!answer)
        return HelperEnd::NoMemory;
    size = 0;
    for (;;) {
        long long left = deadline - nowMilliseconds();
        if (left <= 0)
            return HelperEnd::TimedOut;
        pollfd wait = {fd, POLLIN, 0};
        int ready = poll(&wait, 1, static_cast<int>(left));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready < 0)
            return HelperEnd::Failed;
        if (ready == 0)
            return HelperEnd::TimedOut;
        if (size + 1 == capacity) {
            if (capacity > limits.answerBytes)
                return HelperEnd::Failed;
            char* grown = static_cast<char*>(launcherRealloc(answer.get(), capacity * 2));
            if (!grown)
                return HelperEnd::NoMemory;
            (void)answer.release();
            answer.reset(grown);
            capacity *= 2;
        }
        ssize_t n = read(fd, answer.get() + size, capacity - 1 - size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return HelperEnd::Failed;
        if (n == 0)
            break;
        size += static_cast<std::size_t>(n);
    }
    answer.get()[size] = '\0';
    return size > limits.answerBytes ? HelperEnd::Failed : HelperEnd::Answered;
}

} // namespace

HelperEnd platformAskHelper(const char* program, const char* request, std::size_t requestSize,
                            const HelperLimits& limits, OwnedString& answer, std::size_t& answerSize,
                            int& startError)
{
    answer.reset();
    answerSize = 0;
    startError = 0;
    const long long deadline = nowMilliseconds() + limits.milliseconds;
    Descriptor requestRead, requestWrite, answerRead, answerWrite;
    if (!program || program[0] != '/' || !makePipe(requestRead, requestWrite) ||
        !fillPipe(requestWrite.get(), request, requestSize))
        return HelperEnd::NotStarted;
    requestWrite.reset();
    if (!makePipe(answerRead, answerWrite))
        return HelperEnd::NotStarted;
    pid_t pid = -1;
    startError = startHelper(program, requestRead.get(), answerWrite.get(), pid);
    requestRead.reset();
    answerWrite.reset();
    if (startError != 0)
        return HelperEnd::NotStarted;
    HelperEnd end = readAnswer(answerRead.get(), limits, deadline, answer, answerSize);
    answerRead.reset();
    // A helper that did not answer is killed at once; one that answered has
    // until the deadline to end.
    reap(pid, end == HelperEnd::Answered ? deadline : 0);
    if (end != HelperEnd::Answered) {
        answer.reset();
        answerSize = 0;
    }
    return end;
}

void platformBinaryStandardStreams()
{
}

void platformAdoptUserLocale()
{
    std::setlocale(LC_ALL, "");
}

Status platformToExchange(const char* local, OwnedString& exchanged)
{
    return stringDuplicate(exchanged, local);
}

Status platformFromExchange(const char* exchanged, OwnedString& local)
{
    return stringDuplicate(local, exchanged);
}

int platformReadExchangedFile(const char* path, char* buffer, int size)
{
    return platformReadFileStart(path, buffer, size);
}
