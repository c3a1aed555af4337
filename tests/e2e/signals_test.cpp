// Signals and job control from outside, as kill, shells and terminals use a
// suite command: the interpreter is a probe that records every signal it
// receives, the launcher runs in a process group of its own (as a shell
// puts a job), and each wait is bounded.
#include "e2e/signal_suite.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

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
                 {SIGXCPU, true},  {SIGVTALRM, true}, {SIGRTMIN + 3, true}, {SIGCONT, false}};
    for (const auto& c : cases) {
        pid_t launcher = s.start();
        ASSERT_GT(s.probeWhenReady(), 0) << c.signal;
        kill(launcher, c.signal);
        kill(launcher, SIGRTMAX);
        int status = endOf(launcher);
        EXPECT_EQ(loggedSignals(s.log()), (std::vector<int>{c.signal, SIGRTMAX})) << c.signal;
        const bool ends = c.signal != SIGWINCH && c.signal != SIGURG && c.signal != SIGCONT;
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

// Without a terminal no shell manages the script's stops: a script that
// stops itself, by a terminal stop signal or SIGSTOP, leaves the launcher
// waiting (stopped too, it would never be continued), and whatever then
// continues the script lets the caller see its status. The launcher runs
// as a job in a session of its own that has no terminal; a group that is
// not orphaned, so that the terminal stop signals do stop the probe.
TEST(Signals, ScriptThatStopsItselfWithoutATerminalLeavesTheLauncherWaiting)
{
    SignalSuite s;
    const char* const session = R"(import os, sys
child = os.fork()
if child == 0:
    os.setsid()
    job = os.fork()
    if job == 0:
        os.setpgid(0, 0)
        os.execv(sys.argv[1], sys.argv[1:])
    _, status = os.waitpid(job, os.WUNTRACED)
    if os.WIFSTOPPED(status):
        print('stopped', os.WSTOPSIG(status), flush=True)
        os.kill(job, 9)
    else:
        print('status', os.waitstatus_to_exitcode(status), flush=True)
    os._exit(0)
os.waitpid(child, 0)
)";
    for (int stop : {SIGTSTP, SIGSTOP, SIGTTIN}) {
        pid_t caller = s.startInGroup({"/usr/bin/python3", "-c", session, s.launcher},
                                      {"SIGNAL_STOP=" + std::to_string(stop), "PROBE_EXIT=7",
                                       "SIGNAL_READY=" + s.ready()});
        pid_t probe = s.probeWhenReady();
        ASSERT_GT(probe, 0) << stop;
        const std::string stat = "/proc/" + std::to_string(probe) + "/stat";
        bool stopped = within(patience, [&] {
            std::string text = readFile(stat);
            std::size_t end = text.rfind(')');
            return end != std::string::npos && text.compare(end, 3, ") T") == 0;
        });
        // A launcher that stopped with the script would be reported now.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        kill(probe, SIGCONT);
        int status = endOf(caller);
        EXPECT_TRUE(stopped) << stop;
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << stop << " " << status;
        EXPECT_EQ(readFile(s.output()), "status 7\n") << stop;
        EXPECT_EQ(readFile(s.errors()), "exec status 7\n") << stop;
        EXPECT_EQ(loggedSignals(s.log()), std::vector<int>{SIGCONT}) << stop;
    }
}

// A script that signals its own launcher gets nothing back: passed on, the
// signal would only make the script signal itself.
TEST(Signals, ScriptThatSignalsItsLauncherGetsNothingBack)
{
    Suite suite(Suite::Interpreter::Perl);
    std::string launcher = suite.addLauncher("tool");
    suite.tree().writeFile("suite/cmd/tool.pl", "$SIG{USR1} = sub { print qq(USR1\\n) }; kill 'USR1', getppid();\n"
                                                "select(undef, undef, undef, 0.5); print qq(done\\n);\n");
    ProcessResult r = suite.run(launcher, {launcher});
    EXPECT_EQ(r.out, "done\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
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

// On a terminal a script that stops itself by a terminal stop signal stops
// the job, as when the shell runs it directly: the shell says so, and fg,
// or a SIGCONT to the job's first process alone (the launcher, which then
// continues the script), continues it with one SIGCONT; the shell gets the
// script's status.
TEST(Signals, ScriptThatStopsItselfOnATerminalStopsTheJob)
{
    SignalSuite s;
    s.clear();
    Terminal terminal(s.environment({"PS1=prompt> ", "TERM=dumb", "HOME=/"}));
    ASSERT_TRUE(terminal.started());
    ASSERT_TRUE(terminal.waitFor("prompt> ")) << terminal.output();
    for (const std::string& program : {std::string(SIGNAL_PROBE_BINARY), s.launcher}) {
        for (int stop : {SIGTSTP, SIGTTIN}) {
            // wait gives 128 + the stop signal at once until the shell has
            // seen the job continue.
            const std::string stopped = std::to_string(128 + stop);
            const std::string continuations[] = {
                "fg >/dev/null 2>&1",
                "p=$(jobs -p); kill -CONT $p; s=" + stopped + "; while [ $s = " + stopped +
                    " ]; do wait $p; s=$?; done; (exit $s)"};
            for (const std::string& continuation : continuations) {
                const std::string what = program + " " + std::to_string(stop) + " " + continuation;
                s.clear();
                terminal.type("SIGNAL_STOP=" + std::to_string(stop) + " PROBE_EXIT=7 '" + program + "'\n");
                ASSERT_TRUE(terminal.waitFor("Stopped")) << what << terminal.output();
                ASSERT_TRUE(terminal.waitFor("prompt> ")) << terminal.output();
                terminal.type(continuation + "; echo \"status=$?\"\n");
                ASSERT_TRUE(terminal.waitFor("status=7")) << what << terminal.output();
                ASSERT_TRUE(terminal.waitFor("prompt> ")) << terminal.output();
                EXPECT_EQ(loggedSignals(s.log()), std::vector<int>{SIGCONT}) << what;
            }
        }
    }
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
