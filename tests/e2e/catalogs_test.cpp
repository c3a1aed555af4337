// The message catalogs and their helper, as the user meets them.
#include "e2e/launcher_fixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <unistd.h>

namespace {

TEST(Catalogs, RootUnsetEmptyOrAFile)
{
    Suite suite;
    std::string launcher = suite.addLauncher("tool");
    for (const char* root : {static_cast<const char*>(""), static_cast<const char*>(nullptr)}) {
        ProcessOptions options;
        if (root)
            options.setEnv = {std::string("KORVUNDIR=") + root};
        else
            options.unsetEnv = {"KORVUNDIR"};
        ProcessResult r = suite.run(launcher, {launcher, "-V"}, options);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, "Fatal Error: please setup KORVUNDIR environment variable.\n");
    }
    suite.tree().writeFile("file/lib/locale", "");
    ProcessResult r = suite.run(launcher, {launcher}, ProcessOptions().env({"KORVUNDIR=" + suite.path("file")}));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "Fatal Error: directory doesn't exist '" + suite.path("file") + "/lib/locale'\n");
}

TEST(Catalogs, GermanMessagesAndTheDeliveryMark)
{
    Suite suite;
    suite.addLauncher("tool");
    ProcessOptions german = ProcessOptions().env({"LANG=de_DE.UTF-8"});
    ProcessResult r = suite.runTool("tool", {"-V"}, german);
    EXPECT_EQ(r.out, "Korvun tool - INFO\n  Produktversion    : 8.2.0.1.070.020\n  Aktuelle Werte    :\n"
                     "    Pfad zu cmd     = " + suite.cmd() + "\n    ORLTGT          = " + suite.path("suite") +
                         "\n    KORVUNDIR       = " + suite.root() + "\n");
    suite.tree().writeFile("root/bin/intel/win32/delivery.mark", "M+VQ\n");
    r = suite.runTool("tool", {""}, german);
    EXPECT_EQ(r.err, "M+VQ tool - WARNUNG: Unbekannte Option \"\" ignoriert\n"
                     "M+VQ tool - WARNUNG: Unbekannte Option \"\" ignoriert\n");
    r = suite.runTool("tool", {"x"}, ProcessOptions().env({"PROBE_EXIT=3"}));
    EXPECT_EQ(r.err, "exec status 3\n");
    r = suite.runTool("tool", {"-verbose"}, ProcessOptions().env({"PROBE_EXIT=3"}));
    std::string echo = "\"" + suite.root() + "/bin/intel/win32/Korvunperl\" \"-I" + suite.root() + "/lib/perl\" \"" +
                       suite.root() + "/lib/scripts/tool.pl\"  -verbose\n";
    EXPECT_EQ(r.err, echo + "M+VQ tool - The preceding command-line caused an error\n");
}

// How a user who reads no German gets English (gettext's order: LC_ALL, then
// LC_MESSAGES, then LANG; LANGUAGE may name another language unless the
// locale is C).
TEST(Catalogs, LocaleVariablesChooseTheLanguage)
{
    Suite suite;
    suite.addLauncher("tool");
    const std::string german = "Korvun tool - WARNUNG: Unbekannte Option \"\" ignoriert\n";
    const std::string english = "Korvun tool - WARNING: Unknown option \"\" ignored\n";
    const struct {
        std::vector<std::string> env;
        bool german;
    } cases[] = {
        {{"LANG=de_DE.UTF-8"}, true},
        {{"LANG=de_DE.UTF-8", "LC_MESSAGES=C"}, false},
        {{"LANG=de_DE.UTF-8", "LANGUAGE=en"}, false},
        {{"LC_ALL=C", "LANGUAGE=de"}, false},
        {{"LANG=en_US.UTF-8", "LANGUAGE=de"}, true},
        {{"LC_ALL=de_DE.UTF-8", "LC_MESSAGES=C"}, true},
    };
    for (const auto& c : cases) {
        ProcessResult r = suite.runTool("tool", {"", "x"}, ProcessOptions().env(c.env));
        EXPECT_EQ(r.err, c.german ? german : english) << c.env.back();
    }
}

// The catalog helper serves the messages only: without it, or with one that
// hangs, the messages come in English and the run goes on with the script's
// own status, in bounded time.
TEST(Catalogs, WithoutAWorkingHelperEnglishAndTheRunGoesOn)
{
    Suite suite;
    suite.addLauncher("tool");
    suite.tree().writeFile("suite/cmd/tool.pl", "");
    std::string helper = suite.root() + "/lib/tools/perllauncher-catalogs";
    ProcessOptions german = ProcessOptions().env({"LANG=de_DE.UTF-8", "PROBE_EXIT=4"});
    ProcessResult r = suite.runTool("tool", {"", "x"}, german);
    EXPECT_EQ(r.err, "Korvun tool - WARNUNG: Unbekannte Option \"\" ignoriert\nexec status 4\n");
    ASSERT_EQ(unlink(helper.c_str()), 0);
    r = suite.runTool("tool", {"", "x"}, german);
    EXPECT_EQ(r.status, 4);
    EXPECT_TRUE(parseProbe(r.out).ran);
    EXPECT_EQ(r.err, "Korvun tool - WARNING: Unknown option \"\" ignored\nexec status 4\n");
    suite.tree().writeFile("root/lib/tools/perllauncher-catalogs", "#!/bin/sh\nexec sleep 60\n", true);
    auto start = std::chrono::steady_clock::now();
    r = suite.runTool("tool", {"", "x"}, german);
    auto seconds = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(r.status, 4);
    EXPECT_EQ(r.err, "Korvun tool - WARNING: Unknown option \"\" ignored\nexec status 4\n");
    EXPECT_LT(seconds, 30) << "a hang, not a measure";
}

// The script starts with the descriptors the launcher was given, whether or
// not the launcher asked its catalog helper for a text first: no pipe end
// of that exchange is left open for it.
TEST(Catalogs, ScriptInheritsNothingOfTheHelper)
{
    Suite suite(Suite::Interpreter::Perl);
    suite.addLauncher("tool");
    suite.tree().writeFile("suite/cmd/tool.pl",
                           "opendir(my $d, '/proc/self/fd') or die;\n"
                           "my @fds = sort grep { /^\\d+$/ && $_ != fileno($d) } readdir($d);\n"
                           "print \"fds @fds\\n\";\n");
    ProcessResult quiet = suite.runTool("tool", {"x"});
    ProcessResult talking = suite.runTool("tool", {"-verbose", ""}, ProcessOptions().env({"LANG=de_DE.UTF-8"}));
    // The test's own runner may hand down more than 0, 1 and 2; both runs get
    // the same.
    EXPECT_EQ(quiet.out.rfind("fds 0 1 ", 0), 0u) << quiet.out << quiet.err;
    EXPECT_EQ(talking.out, quiet.out) << talking.err;
    EXPECT_NE(talking.err.find("WARNUNG"), std::string::npos) << "the helper answered: " << talking.err;
}

} // namespace
