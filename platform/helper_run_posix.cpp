#include "platform/helper_run.h"
#include "platform/platform.h"

#include "base/strings.h"

#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

// A descriptor that closes itself.
class Descriptor {
public:
    Descriptor() = default;
    ~Descriptor() { reset(); }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    int* slot() { return &fd_; }
    void reset()
    {
        if (fd_ >= 0)
            close(fd_);
        fd_ = -1;
    }

private:
    int fd_ = -1;
};

bool makePipe(Descriptor& readEnd, Descriptor& writeEnd)
{
    int fds[2];
    // Close-on-exec: the helper gets its ends by dup2 (which clears the flag
    // on the copy), and no other child ever sees them.
    if (pipe2(fds, O_CLOEXEC) != 0)
        return false;
    *readEnd.slot() = fds[0];
    *writeEnd.slot() = fds[1];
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

// Returns 0, or the error number of the first step that failed (the
// posix_spawn functions return it rather than set errno).
int startHelper(const char* program, int input, int output, pid_t& pid)
{
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    int error = posix_spawn_file_actions_init(&actions);
    if (error != 0)
        return error;
    error = posix_spawnattr_init(&attributes);
    if (error == 0) {
        sigset_t none;
        sigemptyset(&none);
        char* argv[] = {const_cast<char*>(program), nullptr};
        error = posix_spawn_file_actions_adddup2(&actions, input, 0);
        if (error == 0)
            error = posix_spawn_file_actions_adddup2(&actions, output, 1);
        if (error == 0)
            error = posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        if (error == 0)
            error = posix_spawnattr_setsigmask(&attributes, &none);
        if (error == 0)
            error = posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);
        if (error == 0)
            error = posix_spawn(&pid, program, &actions, &attributes, argv, environ);
        posix_spawnattr_destroy(&attributes);
    }
    posix_spawn_file_actions_destroy(&actions);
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
