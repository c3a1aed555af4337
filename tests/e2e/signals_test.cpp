// Signals and job control from outside, as kill, shells and terminals use a
// suite command: the interpreter is a probe that records every signal it
// receives, the launcher runs in a process group of its own (as a shell
// puts a job), and each wait is bounded.
#include "e2e/suite.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <pty.h>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace {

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

std::string readFile(const std::string& path)
{
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

std::vector<int> loggedSignals(const std::string& path)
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
    }

    // Starts the launcher with args in a new process group, standard error
    // into a file or errorDescriptor, the probe waiting for signals unless
    // extra says otherwise; returns its pid.
    pid_t start(std::vector<std::string> extra = {}, int errorDescriptor = -1,
                const std::vector<std::string>& args = {})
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
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        if (errorDescriptor >= 0)
            posix_spawn_file_actions_adddup2(&actions, errorDescriptor, 2);
        else
            posix_spawn_file_actions_addopen(&actions, 2, errors().c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        std::vector<std::string> env = environment(extra);
        std::vector<char*> envPointers;
        for (std::string& entry : env)
            envPointers.push_back(entry.data());
        envPointers.push_back(nullptr);
        std::vector<std::string> arguments = {launcher};
        arguments.insert(arguments.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (std::string& argument : arguments)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        pid_t pid = -1;
        EXPECT_EQ(posix_spawn(&pid, launcher.c_str(), &actions, &attributes, argv.data(), envPointers.data()), 0);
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
int endOf(pid_t pid, int options = 0)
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

// Every signal sent to the launcher's pid reaches the script once; the
// finish signal that follows it shows that no second one was on its way
// (both the launcher and the probe take the lower number first). The
// caller then sees the script's end: death by the signal, reported when it
// is not one of the normal ends of a program.
TEST(Signals, SentToTheLauncherArriveOnce)
{
    SignalSuite s;
    const struct {
        int signal;
        bool reported;
    } cases[] = {{SIGINT, false},  {SIGQUIT, false}, {SIGTERM, false}, {SIGHUP, false},      {SIGPIPE, false},
                 {SIGUSR1, true},  {SIGUSR2, true},  {SIGALRM, true},  {SIGWINCH, false},    {SIGURG, false},
                 {SIGXCPU, true},  {SIGVTALRM, true}, {SIGRTMIN + 3, true}};
    for (const auto& c : cases) {
        pid_t launcher = s.start();
        ASSERT_GT(s.probeWhenReady(), 0) << c.signal;
        kill(launcher, c.signal);
        kill(launcher, SIGRTMAX);
        int status = endOf(launcher);
        EXPECT_EQ(loggedSignals(s.log()), (std::vector<int>{c.signal, SIGRTMAX})) << c.signal;
        const bool ends = c.signal != SIGWINCH && c.signal != SIGURG;
        if (ends) {
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.signal) << c.signal << " " << status;
            EXPECT_FALSE(WCOREDUMP(status)) << c.signal;
        } else {
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << c.signal << " " << status;
        }
        std::string report = c.reported ? "exec status " + std::to_string(128 + c.signal) + "\n" + s.following() : "";
        EXPECT_EQ(readFile(s.errors()), report) << c.signal;
    }
}

// A process of the launcher's own group that signals the whole group (as
// timeout does, or a script's "kill 0"): the system delivers it to the
// script, and the launcher passes on nothing more, run after run.
TEST(Signals, GroupKillFromInsideTheGroupArrivesOnce)
{
    SignalSuite s;
    for (int run = 0; run < 50; ++run) {
        pid_t launcher = s.start();
        ASSERT_GT(s.probeWhenReady(), 0) << run;
        // The sender lives on until the launcher has ended, as timeout
        // does: the launcher tells where a signal came from by the sender's
        // process group, which a process that is gone no longer has.
        int hold[2];
        ASSERT_EQ(pipe2(hold, O_CLOEXEC), 0);
        pid_t sender = fork();
        if (sender == 0) {
            close(hold[1]);
            sigset_t term;
            sigemptyset(&term);
            sigaddset(&term, SIGTERM);
            sigprocmask(SIG_BLOCK, &term, nullptr);
            if (setpgid(0, launcher) != 0 || kill(-launcher, SIGTERM) != 0)
                _exit(1);
            char byte;
            _exit(read(hold[0], &byte, 1) == 0 ? 0 : 1);
        }
        close(hold[0]);
        bool logged = within(patience, [&] { return !loggedSignals(s.log()).empty(); });
        kill(launcher, SIGRTMAX);
        int status = endOf(launcher);
        close(hold[1]);
        int senderStatus = endOf(sender);
        ASSERT_TRUE(logged) << run;
        ASSERT_TRUE(WIFEXITED(senderStatus) && WEXITSTATUS(senderStatus) == 0) << run;
        ASSERT_EQ(loggedSignals(s.log()), (std::vector<int>{SIGTERM, SIGRTMAX})) << run;
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << run << " " << status;
    }
}

// A script that stops itself stops the launcher with the same signal, so
// that a shell would see the job stop; continuing the launcher continues
// the script, which then ends as usual.
TEST(Signals, ScriptThatStopsItself)
{
    SignalSuite s;
    for (int stop : {SIGTSTP, SIGSTOP, SIGTTIN}) {
        pid_t launcher = s.start({"SIGNAL_STOP=" + std::to_string(stop), "PROBE_EXIT=7"});
        int status = endOf(launcher, WUNTRACED);
        ASSERT_TRUE(WIFSTOPPED(status)) << stop << " " << status;
        EXPECT_EQ(WSTOPSIG(status), stop);
        kill(launcher, SIGCONT);
        status = endOf(launcher);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 7) << stop << " " << status;
        EXPECT_EQ(readFile(s.errors()), "exec status 7\n");
        EXPECT_EQ(loggedSignals(s.log()), std::vector<int>{SIGCONT}) << stop;
    }
}

// A launcher killed outright takes the script with it, as the Windows job
// object does: within a second it is gone or a zombie waiting for its new
// parent to reap it.
TEST(Signals, ScriptEndsWithAKilledLauncher)
{
    SignalSuite s;
    pid_t launcher = s.start();
    pid_t probe = s.probeWhenReady();
    ASSERT_GT(probe, 0);
    kill(launcher, SIGKILL);
    int status = endOf(launcher);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
    auto gone = [&] {
        std::string stat = readFile("/proc/" + std::to_string(probe) + "/stat");
        std::size_t end = stat.rfind(')');
        return stat.empty() || (end != std::string::npos && stat.compare(end, 3, ") Z") == 0);
    };
    EXPECT_TRUE(within(std::chrono::seconds(1), gone));
    if (!gone())
        kill(probe, SIGKILL);
}

// An interactive shell on a pseudo-terminal, driven as a user types.
class Terminal {
public:
    explicit Terminal(std::vector<std::string> environment)
    {
        std::vector<char*> envPointers;
        for (std::string& entry : environment)
            envPointers.push_back(entry.data());
        envPointers.push_back(nullptr);
        shell_ = forkpty(&master_, nullptr, nullptr, nullptr);
        if (shell_ == 0) {
            char* argv[] = {const_cast<char*>("bash"), const_cast<char*>("--norc"), const_cast<char*>("--noprofile"),
                            const_cast<char*>("-i"), nullptr};
            execve("/bin/bash", argv, envPointers.data());
            _exit(127);
        }
    }
    ~Terminal()
    {
        if (shell_ > 0) {
            kill(shell_, SIGKILL);
            waitpid(shell_, nullptr, 0);
        }
        if (master_ >= 0)
            close(master_);
    }
    bool started() const { return shell_ > 0; }

    void type(const std::string& text) const
    {
        ssize_t written = write(master_, text.data(), text.size());
        EXPECT_EQ(written, static_cast<ssize_t>(text.size()));
    }

    // Reads the terminal until text appears after what earlier waits took.
    bool waitFor(const std::string& text)
    {
        const auto deadline = Clock::now() + patience;
        for (;;) {
            std::size_t found = output_.find(text, consumed_);
            if (found != std::string::npos) {
                consumed_ = found + text.size();
                return true;
            }
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
            if (left <= 0)
                return false;
            pollfd readable = {master_, POLLIN, 0};
            if (poll(&readable, 1, static_cast<int>(left)) <= 0)
                continue;
            char buffer[4096];
            ssize_t n = read(master_, buffer, sizeof buffer);
            if (n <= 0)
                return false;
            output_.append(buffer, static_cast<std::size_t>(n));
        }
    }
    const std::string& output() const { return output_; }

private:
    int master_ = -1;
    pid_t shell_ = -1;
    std::string output_;
    std::size_t consumed_ = 0;
};

// The terminal's Ctrl-C reaches the script once (the launcher passes on
// none of what the terminal sent the whole job); Ctrl-Z stops the job as
// the shell sees it, and fg continues the script with one SIGCONT.
TEST(Signals, CtrlCAndCtrlZOnATerminal)
{
    SignalSuite s;
    s.clear();
    Terminal terminal(s.environment({"SIGNAL_READY=" + s.ready(), "PS1=prompt> ", "TERM=dumb", "HOME=/"}));
    ASSERT_TRUE(terminal.started());
    ASSERT_TRUE(terminal.waitFor("prompt> ")) << terminal.output();
    // The shell drops the rest of a line whose command died of Ctrl-C: the
    // status is asked for on a line of its own.
    const std::string run = "'" + s.launcher + "'\n";
    const std::string status = "echo \"status=$?\"\n";

    terminal.type(run);
    pid_t probe = s.probeWhenReady();
    ASSERT_GT(probe, 0) << terminal.output();
    pid_t launcher = getpgid(probe);
    terminal.type("\x03");
    ASSERT_TRUE(within(patience, [&] { return !loggedSignals(s.log()).empty(); })) << terminal.output();
    kill(launcher, SIGRTMAX);
    ASSERT_TRUE(terminal.waitFor("prompt> ")) << terminal.output();
    terminal.type(status);
    ASSERT_TRUE(terminal.waitFor("status=130")) << terminal.output();
    EXPECT_EQ(loggedSignals(s.log()), (std::vector<int>{SIGINT, SIGRTMAX}));
    ASSERT_TRUE(terminal.waitFor("prompt> ")) << terminal.output();

    s.clear();
    terminal.type(run);
    probe = s.probeWhenReady();
    ASSERT_GT(probe, 0) << terminal.output();
    launcher = getpgid(probe);
    terminal.type("\x1a");
    ASSERT_TRUE(terminal.waitFor("Stopped")) << terminal.output();
    ASSERT_TRUE(terminal.waitFor("prompt> ")) << terminal.output();
    EXPECT_TRUE(loggedSignals(s.log()).empty());
    terminal.type("fg\n");
    ASSERT_TRUE(within(patience, [&] { return !loggedSignals(s.log()).empty(); })) << terminal.output();
    kill(launcher, SIGRTMAX);
    ASSERT_TRUE(terminal.waitFor("prompt> ")) << terminal.output();
    terminal.type(status);
    ASSERT_TRUE(terminal.waitFor("status=0")) << terminal.output();
    EXPECT_EQ(loggedSignals(s.log()), (std::vector<int>{SIGCONT, SIGRTMAX}));
}

// The launcher's own report into a pipe that nobody reads fails with EPIPE
// and does not end it: the caller sees the script's status, as a direct run
// gives it. A dry run whose only output, the echo, is lost ends with 100.
TEST(Signals, ReportsIntoAClosedPipe)
{
    SignalSuite s;
    const struct {
        std::vector<std::string> args;
        const char* into; // null: a pipe whose reading end is closed
        int status;
    } cases[] = {
        {{"x"}, nullptr, 9}, {{"-VERBOSE", "x"}, nullptr, 9}, {{"-##", "x"}, nullptr, 100},
        {{"-##", "x"}, "/dev/full", 100}, {{"-##", "x"}, "/dev/null", 0},
    };
    for (const auto& c : cases) {
        int descriptors[2];
        ASSERT_EQ(pipe2(descriptors, O_CLOEXEC), 0);
        close(descriptors[0]);
        int into = c.into ? open(c.into, O_WRONLY | O_CLOEXEC) : descriptors[1];
        ASSERT_GE(into, 0);
        pid_t launcher = s.start({"SIGNAL_STOP=0", "PROBE_EXIT=9"}, into, c.args);
        close(descriptors[1]);
        if (c.into)
            close(into);
        int status = endOf(launcher);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == c.status)
            << c.args[0] << " " << (c.into ? c.into : "pipe") << " " << status;
    }
}

// The launcher's own writes survive a closed pipe, but the script starts
// with the action for SIGPIPE that the launcher was given: the default (a
// pipeline closed early ends it quietly), or the caller's "ignore".
TEST(Signals, ScriptGetsTheCallersBrokenPipeAction)
{
    Suite suite(Suite::Interpreter::Perl);
    std::string launcher = suite.addLauncher("tool");
    suite.tree().writeFile("suite/cmd/tool.pl", "print 'pipe=', ($SIG{PIPE} // 'default'), qq(\\n);\n");
    ProcessResult plain = suite.run(launcher, {launcher});
    EXPECT_EQ(plain.out, "pipe=default\n") << plain.err;
    ProcessResult ignoring =
        suite.run("/usr/bin/perl", {"perl", "-e", "$SIG{PIPE} = 'IGNORE'; exec @ARGV", launcher});
    EXPECT_EQ(ignoring.out, "pipe=IGNORE\n") << ignoring.err;
}

} // namespace
