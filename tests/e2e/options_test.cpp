// The launcher's own options among the user's arguments, the variables it
// exports, and Qt's options as ordinary arguments.
#include "e2e/launcher_fixture.h"

#include <gtest/gtest.h>

namespace {

TEST_F(Launcher, VersionQueryAndItsLookAlikes)
{
    std::string report = versionReport("Korvun", "tool", suite.cmd(), suite.path("suite"), suite.root());
    for (const char* option : {"-VERSION", "-version", "-VERS", "-ver", "-V", "-v"}) {
        ProcessResult r = suite.runTool("tool", {option});
        EXPECT_EQ(r.status, 0) << option;
        EXPECT_EQ(r.out, report) << option;
        EXPECT_EQ(r.err, "") << option;
    }
    // Not the version query: the script runs, in verbose mode for -verb and -V x.
    addScript();
    for (const Args& args : {Args{"-verb"}, Args{"-V", "x"}, Args{"-VERSIONS"}}) {
        ProcessResult r = suite.runTool("tool", args);
        ProbeReport probe = parseProbe(r.out);
        EXPECT_TRUE(probe.ran) << args[0];
        EXPECT_EQ(Args(probe.args.begin() + 3, probe.args.end()), args);
        bool verbose = args[0] != "-VERSIONS";
        EXPECT_EQ(probe.vars.count("ORLEMSTUDIO_VERBOSE"), verbose ? 1u : 0u) << args[0];
    }
}

TEST_F(Launcher, OptionWarningsStillPassTheArgument)
{
    addScript();
    ProcessResult r = suite.runTool("tool", {"-"});
    EXPECT_EQ(r.err, "Korvun tool - WARNING: Ambiguous option \"-\", do you mean -VERSION ?\n"
                     "                          or do you mean -VERBOSE ?\n");
    EXPECT_EQ(parseProbe(r.out).args.back(), "-");
    r = suite.runTool("tool", {""});
    EXPECT_EQ(r.err, "Korvun tool - WARNING: Unknown option \"\" ignored\n"
                     "Korvun tool - WARNING: Unknown option \"\" ignored\n");
    // The empty argument stands as "" on the raw line; a run of quotes is cut
    // to its first, so the script receives one double quote, as on Windows.
    EXPECT_EQ(parseProbe(r.out).args.back(), "\"");
    r = suite.runTool("tool", {"-", "-"});
    EXPECT_EQ(r.err, "Korvun tool - WARNING: Ambiguous option \"-\", do you mean -VERBOSE ?\n"
                     "                          or do you mean -VERBOSE ?\n");
    EXPECT_EQ(r.status, 0);
}

TEST_F(Launcher, OptionsAnywhereAndExports)
{
    addScript();
    ProcessResult quiet = suite.runTool("tool", {"a", "b"});
    ProbeReport probe = parseProbe(quiet.out);
    EXPECT_EQ(quiet.err, "");
    EXPECT_EQ(probe.args, (Args{interpreter(), perlLib(), script(), "a", "b"}));
    EXPECT_EQ(probe.vars["ORLEMBIN"], suite.root() + "/bin/intel/win32");
    EXPECT_EQ(probe.vars["ORLTGT"], suite.path("suite"));
    EXPECT_EQ(probe.vars.count("ORLEMSTUDIO_VERBOSE"), 0u);

    ProcessResult verbose = suite.runTool("tool", {"a", "-VERBOSE", "b"});
    probe = parseProbe(verbose.out);
    EXPECT_EQ(verbose.err, echoPrefix() + " a -VERBOSE b\n");
    EXPECT_EQ(probe.args, (Args{interpreter(), perlLib(), script(), "a", "-VERBOSE", "b"}));
    EXPECT_EQ(probe.vars["ORLEMSTUDIO_VERBOSE"], "on");

    for (const char* dry : {"-##", "-###x"}) {
        ProcessResult r = suite.runTool("tool", {"a", dry});
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out, "") << "the child must not run";
        EXPECT_EQ(r.err, echoPrefix() + " a " + dry + "\n");
    }
}

TEST_F(Launcher, GivenVariablesAreKept)
{
    addScript();
    ProcessResult r = suite.runTool("tool", {},
                                    ProcessOptions().env(
                                        {"ORLTGT=/given//target", "ORLEMBIN=" + suite.root() + "/bin/intel/win32/"}));
    ProbeReport probe = parseProbe(r.out);
    EXPECT_EQ(probe.vars["ORLTGT"], "/given//target");
    EXPECT_EQ(probe.vars["ORLEMBIN"], suite.root() + "/bin/intel/win32/");
    ProcessResult report = suite.runTool("tool", {"-v"}, ProcessOptions().env({"ORLTGT=/given//target"}));
    EXPECT_EQ(report.out, versionReport("Korvun", "tool", suite.cmd(), "/given//target", suite.root()));
}

// Qt removes the options it knows (-qmljsdebugger...) from the vector it is
// given; the launcher's own arguments and the forwarded tail keep them all.
// The warning for "" or "-" comes first and creates the application object.
TEST_F(Launcher, QtOptionsAreOrdinaryArguments)
{
    addScript();
    const std::string unknown = "Korvun tool - WARNING: Unknown option \"\" ignored\n";
    const struct {
        Args args;
        Args received;
        std::string err;
    } cases[] = {
        {{"", "-qmljsdebugger=port:1", "a"}, {"\"", "-qmljsdebugger=port:1", "a"}, unknown},
        {{"-", "-qmljsdebugger", "x"},
         {"-", "-qmljsdebugger", "x"},
         "Korvun tool - WARNING: Ambiguous option \"-\", do you mean -VERBOSE ?\n"},
        {{"", "--qmljsdebugger=x", "y"}, {"\"", "--qmljsdebugger=x", "y"}, unknown},
        {{"-qmljsdebugger=1", "-V"}, {"-qmljsdebugger=1", "-V"}, echoPrefix() + " -qmljsdebugger=1 -V\n"},
    };
    for (const auto& c : cases) {
        ProcessResult r = suite.runTool("tool", c.args);
        EXPECT_EQ(r.status, 0) << c.args[1];
        EXPECT_EQ(r.err, c.err) << c.args[1];
        ProbeReport probe = parseProbe(r.out);
        ASSERT_TRUE(probe.ran) << c.args[1];
        EXPECT_EQ(Args(probe.args.begin() + 3, probe.args.end()), c.received);
    }
}

} // namespace
