// A suite whose interpreter is the signal probe, and the bounded waits of
// the tests that signal it: the probe records every signal it receives into
// a log that the tests read.
#pragma once

#include "e2e/suite.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

using Clock = std::chrono::steady_clock;
constexpr auto patience = std::chrono::seconds(20);

// Polls condition until it holds or the time is up.
template <typename Condition>
bool within(std::chrono::milliseconds limit, Condition condition)
{
    const auto deadline = Clock::now() + limit;
    for (;;) {
        if (condition())
            return true;
        if (Clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

inline std::string readFile(const std::string& path)
{
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

inline std::vector<int> loggedSignals(const std::string& path)
{
    std::vector<int> received;
    std::ifstream file(path);
    for (int signal; file >> signal;)
        received.push_back(signal);
    return received;
}

// A suite whose interpreter is the signal probe, with a launcher "tool" and
// its script, and the files the probe reports into.
class SignalSuite {
public:
    SignalSuite() : suite(Suite::Interpreter::None)
    {
        launcher = suite.addLauncher("tool");
        suite.tree().writeFile("suite/cmd/tool.pl", "");
        EXPECT_EQ(symlink(SIGNAL_PROBE_BINARY, (suite.root() + "/bin/intel/win32/Korvunperl").c_str()), 0);
    }

    // The environment of a run: the caller's, with the suite's variables.
    std::vector<std::string> environment(const std::vector<std::string>& extra) const
    {
        std::vector<std::string> result;
        const std::vector<std::string> dropped = {"ORLTGT", "ORLEMBIN", "ORLEMSTUDIO_VERBOSE", "LC_ALL", "LANGUAGE",
                                                  "KORVUNDIR", "LANG", "PATH", "SIGNAL_STOP", "PROBE_EXIT"};
        for (char** entry = environ; *entry; ++entry) {
            std::string text = *entry;
            std::string name = text.substr(0, text.find('='));
            if (std::find(dropped.begin(), dropped.end(), name) == dropped.end())
                result.push_back(text);
        }
        for (const std::string& set : {"KORVUNDIR=" + suite.root(), std::string("LANG=C"),
                                       std::string("PATH=/usr/bin:/bin"), "SIGNAL_LOG=" + log()})
            result.push_back(set);
        result.insert(result.end(), extra.begin(), extra.end());
        return result;
    }

    // Removes what the last run left.
    void clear() const
    {
        std::remove(log().c_str());
        std::remove(ready().c_str());
        std::remove(errors().c_str());
        std::remove(output().c_str());
    }

    // Starts the launcher with args in a new process group, standard error
    // into a file or errorDescriptor, the probe waiting for signals unless
    // extra says otherwise; returns its pid.
    pid_t start(std::vector<std::string> extra = {}, int errorDescriptor = -1,
                const std::vector<std::string>& args = {})
    {
        std::vector<std::string> arguments = {launcher};
        arguments.insert(arguments.end(), args.begin(), args.end());
        return startInGroup(arguments, std::move(extra), errorDescriptor);
    }

    // Starts arguments (the program by its path first) in a new process
    // group, as start does, standard output into output().
    pid_t startInGroup(std::vector<std::string> arguments, std::vector<std::string> extra = {},
                       int errorDescriptor = -1)
    {
        clear();
        if (std::none_of(extra.begin(), extra.end(), [](const std::string& e) { return e.rfind("SIGNAL_", 0) == 0; }))
            extra.push_back("SIGNAL_READY=" + ready());
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        posix_spawnattr_setpgroup(&attributes, 0);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, output().c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (errorDescriptor >= 0)
            posix_spawn_file_actions_adddup2(&actions, errorDescriptor, 2);
        else
            posix_spawn_file_actions_addopen(&actions, 2, errors().c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        std::vector<std::string> env = environment(extra);
        std::vector<char*> envPointers;
        for (std::string& entry : env)
            envPointers.push_back(entry.data());
        envPointers.push_back(nullptr);
        std::vector<char*> argv;
        for (std::string& argument : arguments)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        pid_t pid = -1;
        EXPECT_EQ(posix_spawn(&pid, arguments[0].c_str(), &actions, &attributes, argv.data(), envPointers.data()), 0)
            << arguments[0];
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
        return pid;
    }

    // The probe's pid once it is set up, or 0.
    pid_t probeWhenReady() const
    {
        pid_t probe = 0;
        within(patience, [&] { return std::ifstream(ready()) >> probe && probe > 0; });
        return probe;
    }

    std::string log() const { return suite.path("signals.log"); }
    std::string ready() const { return suite.path("ready"); }
    std::string errors() const { return suite.path("errors"); }
    std::string output() const { return suite.path("output"); }
    std::string following() const
    {
        return "Korvun tool - The following command-line caused an error\n" + suite.root() +
               "/bin/intel/win32/Korvunperl -I" + suite.root() + "/lib/perl " + suite.cmd() + "/tool.pl \n";
    }

    Suite suite;
    std::string launcher;
};

// The wait status of a process of the test's, or -1 when it did not end
// (or stop, with WUNTRACED) in time; then its process group is killed, so
// that a failure leaves nothing behind.
inline int endOf(pid_t pid, int options = 0)
{
    int status = -1;
    bool ended = within(patience, [&] {
        pid_t waited = waitpid(pid, &status, WNOHANG | options);
        return waited == pid || (waited < 0 && errno != EINTR);
    });
    if (!ended) {
        kill(-pid, SIGKILL);
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        return -1;
    }
    return status;
}
