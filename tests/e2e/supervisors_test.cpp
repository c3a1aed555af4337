// Supervisors that start a suite command and later signal it from their own
// process group, without job control (Python's subprocess, a shell script,
// timeout): the script obeys them as it does when they start it directly.
// Each case runs the same caller twice, on the probe itself and on the
// launcher, and expects the same of both.
#include "e2e/signal_suite.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// A Python supervisor: starts its arguments after the first with Popen,
// waits until the probe is ready, takes the steps named in its first
// argument and prints what wait() returns, or "no end" when the command
// has not ended within 10 seconds.
const char* const popenSupervisor = R"(import os, signal, subprocess, sys, time
p = subprocess.Popen(sys.argv[2:])
ready = os.environ['SIGNAL_READY']
deadline = time.time() + 20
while not os.path.exists(ready) and time.time() < deadline:
    time.sleep(0.01)
script = int(open(ready).read())
def stopped():
    with open('/proc/%d/stat' % script) as f:
        return f.read().rsplit(')', 1)[1].split()[0] == 'T'
def stop_and_continue():
    os.kill(script, signal.SIGSTOP)
    while not stopped() and time.time() < deadline:
        time.sleep(0.01)
    os.kill(script, signal.SIGCONT)
steps = {'TERM': p.terminate, 'INT': lambda: p.send_signal(signal.SIGINT),
         'USR1': lambda: p.send_signal(signal.SIGUSR1), 'STOPCONT': stop_and_continue,
         'FINISH': lambda: p.send_signal(signal.SIGRTMAX)}
for step in sys.argv[1].split(','):
    steps[step]()
try:
    print(p.wait(10))
except subprocess.TimeoutExpired:
    print('no end')
    p.kill()
    p.wait()
)";

struct Outcome {
    std::vector<int> logged; // what the probe logged
    std::string output;       // what the caller printed
    int status;               // the caller's wait status
};

// Runs caller with program appended, in a group of its own, and waits.
Outcome runCaller(SignalSuite& s, std::vector<std::string> caller, const std::string& program)
{
    caller.push_back(program);
    pid_t pid = s.startInGroup(caller);
    int status = endOf(pid);
    return {loggedSignals(s.log()), readFile(s.output()), status};
}

// The supervisor's signal reaches the script once, the finish signal after
// it shows that no second one was on its way, and the caller's wait returns
// what the script's end gives: death by the first signal (Python's -N), or
// exit status 0 when that signal ends nothing (SIGCONT). An outside STOP
// and CONT of the script's pid leaves the caller waiting for the script,
// not for a launcher that stopped with it.
TEST(Supervisors, SignalTheCommandTheyStarted)
{
    SignalSuite s;
    const std::string rtmax = std::to_string(SIGRTMAX);
    const std::string shell =
        "\"$@\" & p=$!; while [ ! -s \"$SIGNAL_READY\" ]; do sleep 0.05; done; kill $p; kill -" + rtmax +
        " $p; wait $p; echo $?";
    const struct {
        std::vector<std::string> caller;
        std::vector<int> logged;
        std::string output;
    } cases[] = {
        {{"/usr/bin/python3", "-c", popenSupervisor, "TERM,FINISH"}, {SIGTERM, SIGRTMAX}, "-15\n"},
        {{"/usr/bin/python3", "-c", popenSupervisor, "INT,FINISH"}, {SIGINT, SIGRTMAX}, "-2\n"},
        {{"/usr/bin/python3", "-c", popenSupervisor, "USR1,TERM,FINISH"}, {SIGUSR1, SIGTERM, SIGRTMAX}, "-10\n"},
        {{"/usr/bin/python3", "-c", popenSupervisor, "STOPCONT,FINISH"}, {SIGCONT, SIGRTMAX}, "0\n"},
        {{"/bin/sh", "-c", shell, "sh"}, {SIGTERM, SIGRTMAX}, "143\n"},
    };
    for (const auto& c : cases) {
        for (const std::string& program : {std::string(SIGNAL_PROBE_BINARY), s.launcher}) {
            Outcome o = runCaller(s, c.caller, program);
            const std::string what = c.caller[0] + " " + c.caller.back() + " on " + program;
            EXPECT_EQ(o.logged, c.logged) << what;
            EXPECT_EQ(o.output, c.output) << what << "\n" << readFile(s.errors());
            EXPECT_TRUE(WIFEXITED(o.status) && WEXITSTATUS(o.status) == 0) << what << " " << o.status;
        }
    }
}

int parentOf(pid_t pid)
{
    std::string stat = readFile("/proc/" + std::to_string(pid) + "/stat");
    std::size_t end = stat.rfind(')');
    int parent = 0;
    if (end != std::string::npos)
        std::sscanf(stat.c_str() + end + 1, " %*c %d", &parent);
    return parent;
}

// timeout sends its command SIGTERM after the time. With --foreground it
// signals the command's pid alone: the script gets it once. Without, it
// then signals its whole process group and continues it (SIGCONT to the pid
// and the group): a direct run gets each once or twice (twice when the
// second arrives after the first was taken), and through the launcher,
// which passes on what it is sent and shares the group, the script gets
// each at least once and at most once more. The caller sees timeout's 124
// in every run.
TEST(Supervisors, Timeout)
{
    SignalSuite s;
    const struct {
        bool foreground;
        int mostDirect; // of each signal, in a direct run
    } cases[] = {{true, 1}, {false, 2}};
    for (const auto& c : cases) {
        for (const std::string& program : {std::string(SIGNAL_PROBE_BINARY), s.launcher}) {
            const bool direct = program != s.launcher;
            std::vector<std::string> caller = {"/usr/bin/timeout"};
            if (c.foreground)
                caller.push_back("--foreground");
            caller.insert(caller.end(), {"1", program});
            pid_t pid = s.startInGroup(caller);
            pid_t probe = s.probeWhenReady();
            ASSERT_GT(probe, 0) << program;
            // Whatever else is on its way arrives while the probe waits
            // for its finish signal.
            bool signalled = within(patience, [&] { return !loggedSignals(s.log()).empty(); });
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            kill(direct ? probe : parentOf(probe), SIGRTMAX);
            int status = endOf(pid);
            ASSERT_TRUE(signalled) << program;
            std::vector<int> logged = loggedSignals(s.log());
            const std::string what = std::string(c.foreground ? "--foreground " : "") + program;
            ASSERT_FALSE(logged.empty()) << what;
            EXPECT_EQ(logged.front(), SIGTERM) << what;
            EXPECT_EQ(logged.back(), SIGRTMAX) << what;
            const int most = direct ? c.mostDirect : c.mostDirect + 1;
            const auto terms = std::count(logged.begin(), logged.end(), SIGTERM);
            const auto continues = std::count(logged.begin(), logged.end(), SIGCONT);
            EXPECT_GE(terms, 1) << what;
            EXPECT_LE(terms, most) << what;
            if (c.foreground) {
                EXPECT_EQ(logged, (std::vector<int>{SIGTERM, SIGRTMAX})) << what;
            } else {
                EXPECT_GE(continues, 1) << what;
                EXPECT_LE(continues, most) << what;
                EXPECT_EQ(terms + continues + 1, static_cast<long>(logged.size())) << what;
            }
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 124) << what << " " << status;
        }
    }
}

} // namespace
