// The user's arguments reach the script each as one, through the probe and
// through the real Perl.
#include "e2e/launcher_fixture.h"
#include "support/argument_vectors.h"
#include "support/forwarding.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// What the user types reaches the script: each argument as one, an argument
// that needed quotes in its Windows rendering, a '>' inside quotes included;
// nothing merges, splits or appears.
TEST_F(Launcher, QuotedGreaterThanNeitherMergesNorSplits)
{
    addScript();
    const struct {
        Args args;
        Args forwarded;
    } cases[] = {
        {{"--title", "\"> --evil \""}, {"--title", "\"\\\"> --evil \\\"\""}},
        {{"size > 10 and name = \"x y\""}, {"\"size > 10 and name = \\\"x y\\\"\""}},
        {{"\">", "a"}, {"\"\\\">\"", "a"}},
        {{"a\tb", "x>y", "\"x>y\" z", ""}, {"\"a\tb\"", "x>y", "\"\\\"x>y\\\" z\"", "\""}},
    };
    for (const auto& c : cases) {
        Args expected = {interpreter(), perlLib(), script()};
        expected.insert(expected.end(), c.forwarded.begin(), c.forwarded.end());
        EXPECT_EQ(parseProbe(suite.runTool("tool", c.args).out).args, expected) << c.args.at(0);
    }
}

// Random argument vectors over quotes, backslashes, '>' and blanks arrive
// as their rendered tokens, with runs of quotes shortened.
TEST_F(Launcher, RandomArgumentVectorsArriveWhole)
{
    addScript();
    std::mt19937 random(2026);
    const std::string alphabet = "ab \t\"\\>";
    for (int round = 0; round < 1000; ++round) {
        Args argv = randomArguments(random, alphabet, 6, 8);
        argv[0] = suite.cmd() + "/tool";
        Args expected = {interpreter(), perlLib(), script()};
        for (const std::string& token : forwardedArguments(renderWindows(argv)))
            expected.push_back(token);
        ASSERT_EQ(expected.size(), argv.size() + 2) << renderWindows(argv);
        ProcessResult r = suite.runTool("tool", Args(argv.begin() + 1, argv.end()));
        EXPECT_EQ(parseProbe(r.out).args, expected) << renderWindows(argv);
    }
}

// A suite below a directory whose name holds a double quote: interpreter,
// include option and script stay three arguments; argument 0 loses the quote
// (the runtime's program-name rule drops quotes), the program still starts.
TEST(QuoteInPath, SuiteBelowADirectoryWithAQuote)
{
    Suite probeSuite(Suite::Interpreter::Probe, "q\"x");
    probeSuite.addLauncher("tool");
    probeSuite.tree().writeFile("q\"x/suite/cmd/tool.pl", "");
    ProbeReport probe = parseProbe(probeSuite.runTool("tool", {"a", "b"}).out);
    std::string interpreter = probeSuite.root() + "/bin/intel/win32/Korvunperl";
    interpreter.erase(interpreter.find('"'), 1);
    EXPECT_EQ(probe.args, (Args{interpreter, "-I" + probeSuite.root() + "/lib/perl", probeSuite.cmd() + "/tool.pl",
                                "a", "b"}));

    Suite suite(Suite::Interpreter::Perl, "q\"x");
    suite.addLauncher("tool");
    suite.tree().writeFile("q\"x/root/lib/perl/Greeting.pm", "package Greeting; sub hello { 'hello' } 1;\n");
    suite.tree().writeFile("q\"x/suite/cmd/tool.pl",
                           "use Greeting; print Greeting::hello(), \"\\n\";\nprint \"[$_]\\n\" for @ARGV;\n");
    ProcessResult r = suite.runTool("tool", {"a", "b"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "hello\n[a]\n[b]\n");
    EXPECT_EQ(r.err, "");
}

// The real Perl runs real scripts: arguments arrive as the script's @ARGV,
// quoted ones with their quotes as on Windows, and the script's status and
// output come through.
TEST(Perl, ScriptsRunWithTheSuiteInterpreter)
{
    Suite suite(Suite::Interpreter::Perl);
    suite.addLauncher("tool");
    suite.tree().writeFile("root/lib/perl/Greeting.pm", "package Greeting; sub hello { 'hello' } 1;\n");
    suite.tree().writeFile("suite/cmd/tool.pl",
                           "use Greeting; print Greeting::hello(), \"\\n\";\n"
                           "print \"[$_]\\n\" for @ARGV;\n"
                           "print \"ORLTGT=$ENV{ORLTGT}\\n\";\n"
                           "print STDERR \"to stderr\\n\";\n"
                           "exit($ENV{STATUS} // 0);\n");
    ProcessResult r = suite.runTool("tool", {"plain", "with space", "say \"hi\"", "C:\\dir\\", "\xC3\xA9"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "hello\n[plain]\n[\"with space\"]\n[\"say \\\"hi\\\"\"]\n[C:\\dir\\]\n[\xC3\xA9]\nORLTGT=" +
                         suite.path("suite") + "\n");
    EXPECT_EQ(r.err, "to stderr\n");

    r = suite.runTool("tool", {}, ProcessOptions().env({"STATUS=42"}));
    EXPECT_EQ(r.status, 42);
    EXPECT_EQ(r.err, "to stderr\nexec status 42\nKorvun tool - The following command-line caused an error\n" +
                         suite.root() + "/bin/intel/win32/Korvunperl -I" + suite.root() + "/lib/perl " + suite.cmd() +
                         "/tool.pl \n");

    // A script that exists nowhere: Perl says so and fails with status 2.
    suite.addLauncher("gone");
    r = suite.runTool("gone", {});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("Can't open perl script"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("exec status 2\n"), std::string::npos) << r.err;
}

} // namespace
