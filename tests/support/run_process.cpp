/*
 * Spawns a child with posix_spawn and wires three pipes to its standard input, output and error.
 * It feeds the given input, reads both outputs until each closes, then reaps the child for its
 * status. The environment is the parent's minus the names in unsetEnv and setEnv, with the setEnv
 * entries appended. On a pipe or spawn failure the status stays -1, and a spawn error's text goes
 * to err.
 */
#include "support/run_process.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

std::vector<std::string> environmentWith(const ProcessOptions& options)
{
    std::vector<std::string> result;
    // An entry's name is its text up to the first '='; with setEnv {"LANG=C"}, a parent's LANG=en
    // is dropped and LANG=C comes last.
    auto overridden = [&](const std::string& entry) {
        std::string name = entry.substr(0, entry.find('='));
        for (const std::string& unset : options.unsetEnv)
            if (unset == name)
                return true;
        for (const std::string& set : options.setEnv)
            if (set.substr(0, set.find('=')) == name)
                return true;
        return false;
    };
    for (char** e = environ; *e; ++e)
        if (!overridden(*e))
            result.emplace_back(*e);
    for (const std::string& set : options.setEnv)
        result.push_back(set);
    return result;
}

// Non-const so that data() yields char*; the pointers stay valid only while the strings are
// unchanged, and the trailing null ends the array.
std::vector<char*> pointers(std::vector<std::string>& strings)
{
    std::vector<char*> result;
    for (std::string& s : strings)
        result.push_back(s.data());
    result.push_back(nullptr);
    return result;
}

} // namespace

ProcessResult runProcess(const std::string& program, const std::vector<std::string>& argv,
                         const ProcessOptions& options)
{
    ProcessResult result;
    int outPipe[2], errPipe[2], inPipe[2];
    if (pipe2(outPipe, O_CLOEXEC) != 0 || pipe2(errPipe, O_CLOEXEC) != 0 || pipe2(inPipe, O_CLOEXEC) != 0)
        return result;

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, inPipe[0], 0);
    posix_spawn_file_actions_adddup2(&actions, outPipe[1], 1);
    posix_spawn_file_actions_adddup2(&actions, errPipe[1], 2);
    if (!options.cwd.empty())
        posix_spawn_file_actions_addchdir_np(&actions, options.cwd.c_str());

    std::vector<std::string> args = argv;
    std::vector<std::string> env = environmentWith(options);
    std::vector<char*> argPointers = pointers(args);
    std::vector<char*> envPointers = pointers(env);
    pid_t pid;
    int error = posix_spawn(&pid, program.c_str(), &actions, nullptr, argPointers.data(), envPointers.data());
    posix_spawn_file_actions_destroy(&actions);
    // Closing the parent's copies of the child's ends lets the read loop see end of file once the
    // child's copies close. Closing the input's write end below gives the child end of file on
    // standard input.
    close(outPipe[1]);
    close(errPipe[1]);
    close(inPipe[0]);
    if (error == 0 && !options.input.empty()) {
        ssize_t ignored = write(inPipe[1], options.input.data(), options.input.size());
        (void)ignored;
    }
    close(inPipe[1]);
    if (error != 0) {
        close(outPipe[0]);
        close(errPipe[0]);
        result.err = std::strerror(error);
        return result;
    }

    pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
    std::string* sinks[2] = {&result.out, &result.err};
    int open = 2;
    while (open > 0) {
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            char buffer[65536];
            ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                sinks[i]->append(buffer, static_cast<std::size_t>(n));
            } else if (n == 0 || errno != EINTR) {
                close(fds[i].fd);
                fds[i].fd = -1;
                --open;
            }
        }
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // Death by SIGTERM (15) gives status 143 and signal 15.
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    result.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    result.coreDumped = WIFSIGNALED(status) && WCOREDUMP(status);
    return result;
}
