// A child's death by a signal and the signals a user sends: what the caller
// of the launcher sees.
#include "e2e/launcher_fixture.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <thread>

namespace {

// Ctrl-C reaches the whole foreground process group: the child decides, and
// the launcher survives to return its status (the probe exits with 130).
// SIGTERM and SIGHUP sent to the launcher alone are passed on to the child,
// which dies by them, and so does the launcher, without a word.
TEST(Signals, InterruptAndTermination)
{
    Suite suite;
    std::string launcher = suite.addLauncher("tool");
    suite.tree().writeFile("suite/cmd/tool.pl", "");
    const struct {
        int signal;
        bool wholeGroup;
        int status;
        int death;
        std::string err;
    } cases[] = {
        {SIGINT, true, 130, 0,
         "exec status 130\nKorvun tool - The following command-line caused an error\n" + suite.root() +
             "/bin/intel/win32/Korvunperl -I" + suite.root() + "/lib/perl " + suite.cmd() + "/tool.pl \n"},
        {SIGTERM, false, 143, SIGTERM, ""},
        {SIGHUP, false, 129, SIGHUP, ""},
    };
    for (const auto& c : cases) {
        std::string ready = suite.path("ready" + std::to_string(c.signal));
        ProcessResult result;
        pid_t group = 0;
        std::thread runner([&] {
            // setsid through a shell gives the launcher and its child a group of their own.
            result = suite.run("/usr/bin/setsid", {"setsid", "-w", launcher},
                               ProcessOptions().env({"PROBE_READY=" + ready}));
        });
        ASSERT_TRUE(waitForFile(ready));
        std::string pgrep = "pgrep -f -o '^" + launcher + "$'";
        FILE* pipe = popen(pgrep.c_str(), "r");
        ASSERT_NE(pipe, nullptr);
        ASSERT_EQ(fscanf(pipe, "%d", &group), 1);
        pclose(pipe);
        kill(c.wholeGroup ? -group : group, c.signal);
        runner.join();
        EXPECT_EQ(result.status, c.status) << c.signal;
        EXPECT_EQ(result.signal, c.death) << c.signal;
        EXPECT_EQ(result.err, c.err) << c.signal;
    }
}

// A child that dies by signal N ends the launcher by N, so that its caller
// sees what a direct run would show. The normal ends of a program (Ctrl-C,
// Ctrl-\, a closed pipe, a termination request, a hang-up) are not
// reported; the others are, as 128 + N. The launcher leaves no core of its
// own even where cores are allowed.
TEST_F(Launcher, DeathBySignalIsPassedOn)
{
    addScript();
    const std::string following = "Korvun tool - The following command-line caused an error\n" + interpreter() +
                                  " " + perlLib() + " " + script() + " a \n";
    const struct {
        int signal;
        bool quiet;
    } cases[] = {{SIGHUP, true},  {SIGINT, true},  {SIGQUIT, true}, {SIGPIPE, true},
                 {SIGTERM, true}, {SIGABRT, false}, {SIGKILL, false}, {SIGSEGV, false}};
    const std::string command = "ulimit -c unlimited 2>/dev/null; exec \"$0\" \"$@\"";
    for (const auto& c : cases) {
        ProcessOptions options = ProcessOptions().env({"PROBE_SIGNAL=" + std::to_string(c.signal)});
        ProcessResult r = suite.run("/bin/sh", throughShell(command, suite.cmd() + "/tool", {"a"}), options);
        EXPECT_EQ(r.signal, c.signal);
        EXPECT_FALSE(r.coreDumped) << c.signal;
        EXPECT_TRUE(parseProbe(r.out).ran);
        std::string status = std::to_string(128 + c.signal);
        EXPECT_EQ(r.err, c.quiet ? "" : "exec status " + status + "\n" + following) << c.signal;
        ProcessResult verbose = suite.runTool("tool", {"-verbose"}, options);
        EXPECT_EQ(verbose.signal, c.signal);
        EXPECT_EQ(verbose.err, echoPrefix() + " -verbose\nKorvun tool - The preceding command-line caused an error\n");
    }
}

// The same through a shell, with the real Perl: Ctrl-C stops a loop over the
// launcher as it stops a loop over the script, and a pipeline closed early
// makes no noise.
TEST(Signals, ShellsSeeWhatADirectRunShows)
{
    Suite suite(Suite::Interpreter::Perl);
    std::string launcher = suite.addLauncher("tool");
    std::string ready = suite.path("ready");
    // The first run says it is ready and waits for Ctrl-C; a second would end at once.
    suite.tree().writeFile("suite/cmd/tool.pl", "if (-e $ENV{READY}) { exit 0 }\n"
                                                "open my $f, '>', \"$ENV{READY}.new\" or die; print $f getpgrp();\n"
                                                "close $f; rename \"$ENV{READY}.new\", $ENV{READY}; sleep 60;\n");
    ProcessResult loop;
    std::thread runner([&] {
        loop = suite.run("/usr/bin/setsid",
                         {"setsid", "bash", "-c", "for f in 1 2; do \"$0\"; echo \"after $f\"; done", launcher},
                         ProcessOptions().env({"READY=" + ready}));
    });
    ASSERT_TRUE(waitForFile(ready));
    std::ifstream file(ready);
    pid_t group = 0;
    file >> group;
    ASSERT_GT(group, 1);
    kill(-group, SIGINT);
    runner.join();
    EXPECT_EQ(loop.out, "") << "the loop went on";
    EXPECT_EQ(loop.signal, SIGINT);
    EXPECT_EQ(loop.err, "");

    suite.tree().writeFile("suite/cmd/tool.pl", "$| = 1; print \"line $_\\n\" for 1 .. 100000;\n");
    ProcessResult pipeline = suite.run(
        "/bin/bash", {"bash", "-c", "\"$0\" | head -1; echo \"launcher ${PIPESTATUS[0]}\"", launcher});
    EXPECT_EQ(pipeline.out, "line 1\nlauncher 141\n");
    EXPECT_EQ(pipeline.err, "");
}

// A caller that ignores SIGCHLD (and so has the system reap its children)
// does not take the launcher's child away from it; the script starts with
// the default action, so its own waits work.
TEST(Signals, ChildSignalIgnoredByTheCaller)
{
    Suite suite(Suite::Interpreter::Perl);
    std::string launcher = suite.addLauncher("tool");
    suite.tree().writeFile("suite/cmd/tool.pl", "system('true'); print \"system $?\\n\"; exit 3;\n");
    ProcessResult r = suite.run("/usr/bin/perl", {"perl", "-e", "$SIG{CHLD} = 'IGNORE'; exec @ARGV", launcher, "x"});
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(r.out, "system 0\n");
    EXPECT_EQ(r.err, "exec status 3\n");
}

} // namespace
