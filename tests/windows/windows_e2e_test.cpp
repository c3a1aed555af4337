// The Windows launcher under Wine: real CreateProcess command lines, real
// 8.3 short names, the Windows C runtime's own argument split.
#include "support/argument_vectors.h"
#include "support/cmdline_examples.h"
#include "support/forwarding.h"
#include "support/probe_report.h"
#include "support/short_path.h"
#include "support/test_support.h"
#include "win_process.h"

#include <QDir>
#include <QFile>

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace {

using Args = std::vector<std::string>;

void makePath(const std::string& path)
{
    ASSERT_TRUE(QDir().mkpath(QString::fromLocal8Bit(path.c_str()))) << path;
}

void copy(const std::string& from, const std::string& to)
{
    ASSERT_TRUE(QFile::copy(QString::fromLocal8Bit(from.c_str()), QString::fromLocal8Bit(to.c_str())))
        << from << " -> " << to;
}

void writeEmpty(const std::string& path)
{
    QFile file(QString::fromLocal8Bit(path.c_str()));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path;
}

void removeFile(const std::string& path)
{
    QFile::remove(QString::fromLocal8Bit(path.c_str()));
}

// An installation root (catalogs and their helper, Perl library, scripts,
// the probe as its interpreter) and a cmd directory with the launcher as tool.exe and tool.pl.
void layOut(const std::string& root, const std::string& cmd)
{
    for (const char* dir : {"\\lib\\locale", "\\lib\\perl", "\\lib\\scripts", "\\lib\\tools", "\\bin\\intel\\win32"})
        makePath(root + dir);
    copy(CATALOG_HELPER, root + "\\lib\\tools\\perllauncher-catalogs.exe");
    makePath(cmd);
    copy(LAUNCHER_BINARY, cmd + "\\tool.exe");
    writeEmpty(cmd + "\\tool.pl");
    copy(PROBE_BINARY, root + "\\bin\\intel\\win32\\Korvunperl.exe");
    for (const char* catalog : {"perllauncher_de.qm", "zevoident_de.qm"})
        copy(std::string(LAUNCHER_LOCALE_DIR "/") + catalog, root + "\\lib\\locale\\" + catalog);
}

// Sets one variable in the process environment block, which children
// inherit, for the lifetime of the object; unlike the runtime's _putenv it can
// hold the empty value.
class BlockVariable {
public:
    BlockVariable(const char* name, const char* value) : name_(name)
    {
        char old[32768];
        DWORD length = GetEnvironmentVariableA(name, old, sizeof old);
        had_ = length > 0 && length < sizeof old;
        if (had_)
            old_.assign(old, length);
        SetEnvironmentVariableA(name, value);
    }
    ~BlockVariable() { SetEnvironmentVariableA(name_.c_str(), had_ ? old_.c_str() : nullptr); }

private:
    std::string name_, old_;
    bool had_ = false;
};

// A suite below a directory with a long name holding spaces, so that every
// directory the launcher reports has a real short form.
class WindowsSuite : public testing::Test {
protected:
    void SetUp() override
    {
        base = tree / "Long Suite Directory With Spaces";
        layOut(base + "\\root", base + "\\suite\\cmd");
        cmd = shortForm(base + "\\suite\\cmd");
        interpreterDir = shortForm(base + "\\root\\bin\\intel\\win32");
        perlLib = shortForm(base + "\\root\\lib\\perl");
        prefix = "\"" + interpreterDir + "\\Korvunperl.exe\" \"-I" + perlLib + "\" \"" + cmd + "\\tool.pl\" ";
    }

    // Runs the suite's launcher with the exact raw command line, from cwd
    // (the tree when empty), with PATH and KORVUNDIR as given (the suite's cmd
    // directory and root when empty).
    WinRun launch(const std::string& raw, const std::string& cwd = "", const std::string& pathValue = "",
                  const std::string& rootValue = "")
    {
        EnvGuard root("KORVUNDIR", (rootValue.empty() ? base + "\\root" : rootValue).c_str());
        EnvGuard path("PATH", (pathValue.empty() ? base + "\\suite\\cmd;C:\\windows\\system32;C:\\windows" : pathValue).c_str());
        EnvGuard target("ORLTGT", nullptr);
        WinRun run = runWindows(base + "\\suite\\cmd\\tool.exe", raw, cwd.empty() ? tree.path() : cwd);
        run.err = withoutCarriageReturns(run.err);
        return run;
    }

    std::string target() const { return cmd.substr(0, cmd.size() - 4); }

    TempTree tree;
    EnvGuard bin{"ORLEMBIN", nullptr};
    EnvGuard optOut{"NoDefaultCurrentDirectoryInExePath", nullptr};
    std::string base, cmd, interpreterDir, perlLib, prefix;
};

TEST_F(WindowsSuite, ShortNamesAreReal)
{
    EXPECT_NE(cmd.find('~'), std::string::npos) << cmd;
    EXPECT_NE(perlLib.find('~'), std::string::npos) << perlLib;
    EXPECT_EQ(cmd.find(' '), std::string::npos) << cmd;
}

// Every row of the command-line table, checked byte for byte against what
// the child's command line holds, against the arguments the Windows C
// runtime split from it, and against the launcher's own splitter.
TEST_F(WindowsSuite, CommandLineTableThroughCreateProcess)
{
    for (const CommandLineExample& c : commandLineExamples()) {
        // Rows whose first token is not the bare name are in UnusualFirstTokens.
        if (std::string(c.raw).rfind("tool", 0) != 0)
            continue;
        WinRun run = launch(c.raw);
        ProbeReport probe = parseProbe(run.out);
        ASSERT_TRUE(probe.ran) << c.raw << "\n" << run.err;
        EXPECT_EQ(probe.commandLine, prefix + c.tail) << c.raw;
        ASSERT_GE(probe.args.size(), 3u) << c.raw;
        EXPECT_EQ(Args(probe.args.begin() + 3, probe.args.end()), c.forward) << c.raw;
        EXPECT_EQ(probe.split, probe.args) << "the launcher's splitter disagrees with the runtime on " << c.raw;
    }
}

// Lines whose first token is not the launcher's bare name: the launcher is
// not found, so ORLTGT is given; only the forwarded part is compared.
TEST_F(WindowsSuite, UnusualFirstTokens)
{
    EnvGuard target("ORLTGT", "C:\\given");
    const struct {
        const char* raw;
        const char* tail;
    } cases[] = {
        {"\"C:\\x y\\tool.exe\" -VERBOSE a", " -VERBOSE a"},
        {" tool a", " tool a"},
        {"\"C:\\x y\\tool.exe a b", ""},
    };
    for (const auto& c : cases) {
        EnvGuard root("KORVUNDIR", (base + "\\root").c_str());
        WinRun run = runWindows(base + "\\suite\\cmd\\tool.exe", c.raw, tree.path());
        std::string line = parseProbe(run.out).commandLine;
        ASSERT_GE(line.size(), std::string(c.tail).size()) << c.raw;
        EXPECT_EQ(line.substr(line.size() - std::string(c.tail).size()), c.tail) << c.raw;
        EXPECT_EQ(line.substr(line.size() - std::string(c.tail).size() - 2, 2), "\" ") << c.raw;
    }
}

// Raw lines written by hand with unquoted tabs: the runtime ends an argument
// at a tab as at a space, and so does the launcher, its own first token
// included.
TEST_F(WindowsSuite, UnquotedTabsEndTokens)
{
    const struct {
        std::string raw;
        Args forwarded;
    } cases[] = {
        {cmd + "\\tool.exe\tfoo bar", {"foo", "bar"}},
        {"tool\t\"a b\"\tc", {"\"a b\"", "c"}},
        {"tool a\t\"b c\" d", {"a", "\"b c\"", "d"}},
        {"tool\t\t\"x>y\"\t\"p\tq\"\t", {"\"x>y\"", "\"p\tq\""}},
    };
    for (const auto& c : cases) {
        ProbeReport probe = parseProbe(launch(c.raw).out);
        ASSERT_GE(probe.args.size(), 3u) << c.raw;
        EXPECT_EQ(Args(probe.args.begin() + 3, probe.args.end()), c.forwarded) << c.raw;
    }
}

// The forwarding promise checked against the real runtime: argument vectors
// rendered as a Windows caller would, and raw lines of quotes, backslashes,
// '>' and blanks, reach the child with each token as one argument, and the
// launcher's own splitter agrees with the runtime on every line it built.
TEST_F(WindowsSuite, RandomLinesReachTheRuntimeWhole)
{
    std::mt19937 random(1111);
    const std::string alphabet = "ab \t\"\\>";
    for (int round = 0; round < 200; ++round) {
        const std::string raw = randomRawLine(random, alphabet, round);
        ProbeReport probe = parseProbe(launch(raw).out);
        ASSERT_GE(probe.args.size(), 3u) << "[" << raw << "]";
        EXPECT_EQ(Args(probe.args.begin() + 3, probe.args.end()), forwardedArguments(raw)) << "[" << raw << "]";
        EXPECT_EQ(probe.split, probe.args) << "[" << raw << "]";
    }
}

TEST_F(WindowsSuite, ExportsAndVersionReportUseShortNames)
{
    ProbeReport probe = parseProbe(launch("tool x").out);
    EXPECT_EQ(probe.vars["ORLTGT"], cmd.substr(0, cmd.size() - 4));
    EXPECT_EQ(probe.vars["ORLEMBIN"], interpreterDir);
    EXPECT_EQ(probe.args.at(1), "-I" + perlLib);

    WinRun report = launch("tool -version");
    EXPECT_EQ(report.status, 0);
    EXPECT_EQ(withoutCarriageReturns(report.out),
              "Korvun tool - INFO\n  Product version   : 8.2.0.1.070.020\n  Current settings  :\n"
              "    Path to cmd     = " + cmd + "\n    ORLTGT          = " + cmd.substr(0, cmd.size() - 4) +
                  "\n    KORVUNDIR       = " + base + "\\root\n");
    EXPECT_EQ(report.err, "");
}

TEST_F(WindowsSuite, ExitCodesOfThirtyTwoBits)
{
    const std::string following = "Korvun tool - The following command-line caused an error\n" + interpreterDir +
                                  "\\Korvunperl.exe -I" + perlLib + " " + cmd + "\\tool.pl a \n";
    const struct {
        const char* code;
        std::int32_t status;
        std::string err;
    } cases[] = {
        {"0", 0, ""},
        {"8", 8, "exec status 8\n"},
        {"9", 9, "exec status 9\n" + following},
        {"0xFFFFFFFF", 2, "exec status 2\n"},
        {"0x80000001", -2147483647, "exec status -2147483647\n" + following},
    };
    for (const auto& c : cases) {
        EnvGuard code("PROBE_EXIT", c.code);
        WinRun run = launch("tool a");
        EXPECT_EQ(run.status, c.status) << c.code;
        EXPECT_EQ(run.err, c.err) << c.code;
    }
    {
        // The identity line after the run loads the catalogs only then.
        EnvGuard code("PROBE_EXIT", "9");
        WinRun verbose = launch("tool -VERB a");
        EXPECT_EQ(verbose.status, 9);
        EXPECT_EQ(verbose.err, prefix + " -VERB a\nKorvun tool - The preceding command-line caused an error\n");
    }
}

// The system's text for an error code, as one line.
std::string systemText(DWORD error)
{
    char buffer[512];
    DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0,
                                  buffer, sizeof buffer, nullptr);
    std::string text(buffer, length);
    while (!text.empty() && (text.back() == '\r' || text.back() == '\n' || text.back() == ' '))
        text.pop_back();
    return text;
}

// A program that cannot be started keeps the line and status 1, and says
// which program it was and why (the system's text for GetLastError); for
// the fallback, which interpreter was missing.
TEST_F(WindowsSuite, FailedStartsSayWhy)
{
    const std::string interpreter = interpreterDir + "\\Korvunperl.exe";
    const std::string failed = "Korvun tool - ERROR: CreateProcess failed!\n";
    tree.writeFile("Long Suite Directory With Spaces/root/bin/intel/win32/Korvunperl.exe", "no program\r\n");
    WinRun text = launch("tool a");
    EXPECT_EQ(text.status, 1);
    EXPECT_EQ(text.err, failed + "Korvun tool - Cannot start \"" + interpreter + "\": " +
                            systemText(ERROR_BAD_EXE_FORMAT) + "\nexec status 1\n");

    QFile::remove(QString::fromLocal8Bit((base + "\\root\\bin\\intel\\win32\\Korvunperl.exe").c_str()));
    WinRun missing = launch("tool a");
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.err, failed + "Korvun tool - Cannot start \"" + cmd + "\\tool_org.exe\": " +
                               systemText(ERROR_FILE_NOT_FOUND) + "\nKorvun tool - Interpreter \"" + interpreter +
                               "\" not found, so the fallback program was tried\nexec status 1\n");
}

// Without the interpreter the launcher runs NAME_org.exe from its cmd
// directory, wherever it is started from; -## shows the line and starts
// nothing.
TEST_F(WindowsSuite, FallbackProgramAndDryRun)
{
    WinRun dry = launch("tool -## x");
    EXPECT_EQ(dry.status, 0);
    EXPECT_EQ(dry.out, "");
    EXPECT_EQ(dry.err, prefix + " -## x\n");

    removeFile(base + "\\root\\bin\\intel\\win32\\Korvunperl.exe");
    copy(PROBE_BINARY, base + "\\suite\\cmd\\tool_org.exe");
    WinRun run = launch("tool \"a b\" c");
    ProbeReport probe = parseProbe(run.out);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(probe.commandLine, "\"" + cmd + "\\tool_org.exe\"  \"\\\"a b\\\"\" c");
    EXPECT_EQ(probe.args, (Args{cmd + "\\tool_org.exe", "\"a b\"", "c"}));
}

// Files planted in the current directory or at the root of its drive, with
// and without the system's opt-out, reached by the system's own order or by
// PATH entries that name no one place (empty, ".", relative, without a
// drive): the interpreter and NAME_org.exe never come from there, nor do the
// launcher's own name, directory and script.
TEST_F(WindowsSuite, PlantedFilesInTheCurrentDirectory)
{
    const std::string directory = tree.path() + "\\drive";
    makePath(directory);
    MappedDrive drive(directory);
    ASSERT_NE(drive.letter(), 0) << "no drive letter could be mapped";
    const std::string root = std::string(1, drive.letter()) + ":\\";
    const std::string work = root + "project\\sub";
    makePath(work + "\\tool");
    makePath(work + "\\rel");
    makePath(root + "tools");
    writeEmpty(work + "\\tool.pl");
    for (const std::string& file : {work + "\\Korvunperl.exe", work + "\\rel\\Korvunperl.exe",
                                    root + "Korvunperl.exe", root + "tools\\Korvunperl.exe",
                                    work + "\\tool_org.exe", root + "tool_org.exe"})
        copy(PROBE_BINARY, file);
    const std::string system = "C:\\windows\\system32;C:\\windows";
    const std::string paths[] = {
        base + "\\suite\\cmd;" + system,
        "C:\\windows;;C:\\windows\\system32", // an empty entry: the drive's root
        ";" + system,
        ".;" + system,
        "rel;" + system,
        "\\;\\tools;" + system,              // without a drive
        std::string(1, drive.letter()) + ":rel;" + system, // drive-relative
    };
    const Args suiteRun{interpreterDir + "\\Korvunperl.exe", "-I" + perlLib, cmd + "\\tool.pl", "x"};
    for (bool opt : {false, true}) {
        BlockVariable variable("NoDefaultCurrentDirectoryInExePath", opt ? "1" : nullptr);
        for (const std::string& path : paths) {
            WinRun run = launch("tool x", work, path);
            ProbeReport probe = parseProbe(run.out);
            EXPECT_EQ(probe.args, suiteRun) << opt << " " << path << "\n" << run.err;
            EXPECT_EQ(probe.vars["ORLEMBIN"], interpreterDir) << opt << " " << path;
            EXPECT_EQ(probe.vars["ORLTGT"], target()) << opt << " " << path;
        }
    }

    // No interpreter: NAME_org.exe from the cmd directory only; when it is
    // not there, the failed start names the place where it was looked for.
    removeFile(base + "\\root\\bin\\intel\\win32\\Korvunperl.exe");
    const std::string failed = "Korvun tool - ERROR: CreateProcess failed!\nKorvun tool - Cannot start \"" + cmd +
                               "\\tool_org.exe\": ";
    const std::string missing = "Korvun tool - Interpreter \"" + interpreterDir +
                                "\\Korvunperl.exe\" not found, so the fallback program was tried\nexec status 1\n";
    for (bool opt : {false, true}) {
        BlockVariable variable("NoDefaultCurrentDirectoryInExePath", opt ? "1" : nullptr);
        for (const std::string& path : paths) {
            WinRun none = launch("tool x", work, path);
            EXPECT_EQ(none.status, 1) << opt << " " << path;
            EXPECT_FALSE(parseProbe(none.out).ran) << opt << " " << path;
            EXPECT_EQ(none.err.substr(0, failed.size()), failed) << none.err;
            EXPECT_EQ(none.err.substr(none.err.size() - std::min(none.err.size(), missing.size())), missing)
                << none.err;
        }
    }
    copy(PROBE_BINARY, base + "\\suite\\cmd\\tool_org.exe");
    for (bool opt : {false, true}) {
        BlockVariable variable("NoDefaultCurrentDirectoryInExePath", opt ? "1" : nullptr);
        ProbeReport probe = parseProbe(launch("tool x", work).out);
        EXPECT_EQ(probe.args, (Args{cmd + "\\tool_org.exe", "x"})) << opt;
    }
}

// However the launcher was started, its name and cmd directory are those of
// the running image: the script, the interpreter and ORLTGT are its suite's.
TEST_F(WindowsSuite, HowTheLauncherWasStarted)
{
    const std::string second = tree.path() + "\\Second Suite";
    layOut(second + "\\root", second + "\\cmd");
    const std::string system = "C:\\windows\\system32;C:\\windows";
    const std::string suiteDir = base + "\\suite";
    const struct {
        const char* what;
        std::string raw;
        std::string cwd;
        std::string path;
    } cases[] = {
        {"bare name from its cmd directory, not on PATH", "tool x", suiteDir + "\\cmd", system},
        {"relative path without .exe", "cmd\\tool x", suiteDir, system},
        {"full path without .exe", "\"" + suiteDir + "\\cmd\\tool\" x", "", system},
        {"leading blank", " tool x", "", ""},
        {"argument 0 unlike the image", "other x", "", system},
        {"current directory and PATH naming two suites", "tool x", suiteDir + "\\cmd", second + "\\cmd;" + system},
    };
    for (const auto& c : cases) {
        WinRun run = launch(c.raw, c.cwd, c.path);
        ProbeReport probe = parseProbe(run.out);
        EXPECT_EQ(run.status, 0) << c.what << "\n" << run.err;
        ASSERT_GE(probe.args.size(), 3u) << c.what << "\n" << run.err;
        EXPECT_EQ(probe.args.at(0), interpreterDir + "\\Korvunperl.exe") << c.what;
        EXPECT_EQ(probe.args.at(1), "-I" + perlLib) << c.what;
        EXPECT_EQ(probe.args.at(2), cmd + "\\tool.pl") << c.what;
        EXPECT_EQ(probe.vars["ORLTGT"], target()) << c.what;
    }
}

// KORVUNDIR with a trailing separator, and an empty ORLEMBIN, which counts
// as unset and is exported with the directory found.
TEST_F(WindowsSuite, TrailingSeparatorAndEmptyInterpreterDirectory)
{
    BlockVariable empty("ORLEMBIN", "");
    ProbeReport probe = parseProbe(launch("tool x", "", "", base + "\\root\\").out);
    EXPECT_EQ(probe.args, (Args{interpreterDir + "\\Korvunperl.exe", "-I" + perlLib, cmd + "\\tool.pl", "x"}));
    EXPECT_EQ(probe.vars["ORLEMBIN"], interpreterDir);
}

// A suite at the root of a drive (a drive letter mapped to a directory):
// the target is the root itself, and every path has one separator.
TEST_F(WindowsSuite, SuiteAtADriveRoot)
{
    const std::string directory = tree.path() + "\\drive";
    makePath(directory);
    MappedDrive drive(directory);
    ASSERT_NE(drive.letter(), 0) << "no drive letter could be mapped";
    const std::string root = std::string(1, drive.letter()) + ":\\";
    layOut(root.substr(0, 2), root + "cmd");
    for (const char* given : {static_cast<const char*>(nullptr), ""}) {
        BlockVariable bin("ORLEMBIN", given);
        EnvGuard korvundir("KORVUNDIR", root.c_str());
        EnvGuard path("PATH", "C:\\windows\\system32;C:\\windows");
        EnvGuard target("ORLTGT", nullptr);
        WinRun run = runWindows(root + "cmd\\tool.exe", "tool x", tree.path());
        ProbeReport probe = parseProbe(run.out);
        EXPECT_EQ(probe.args, (Args{root + "bin\\intel\\win32\\Korvunperl.exe", "-I" + root + "lib\\perl",
                                    root + "cmd\\tool.pl", "x"}))
            << withoutCarriageReturns(run.err);
        EXPECT_EQ(probe.vars["ORLTGT"], root);
        EXPECT_EQ(probe.vars["ORLEMBIN"], root + "bin\\intel\\win32");
    }
}

TEST_F(WindowsSuite, GermanCatalogsAndTheDeliveryMark)
{
    tree.writeFile("Long Suite Directory With Spaces/root/bin/intel/win32/delivery.mark", "M+VQ\r\n");
    // Wine takes the Windows locale from LANG when a process starts.
    EnvGuard lang("LANG", "de_DE.UTF-8");
    EnvGuard all("LC_ALL", "de_DE.UTF-8");
    WinRun run = launch("tool \"\"");
    EXPECT_EQ(run.err, "M+VQ tool - WARNUNG: Unbekannte Option \"\" ignoriert\n"
                       "M+VQ tool - WARNUNG: Unbekannte Option \"\" ignoriert\n");
}

// LC_ALL, LC_MESSAGES and LANG choose the language as on Linux, the first
// one set and not empty: "C" gives English whatever the others say, and a
// bare language name that names no locale of the system still finds its
// catalog.
TEST_F(WindowsSuite, LocaleVariablesChooseTheLanguage)
{
    const std::string german = "Korvun tool - WARNUNG: Unbekannte Option \"\" ignoriert\n";
    const std::string english = "Korvun tool - WARNING: Unknown option \"\" ignored\n";
    const struct {
        const char* all;
        const char* messages;
        const char* lang;
        bool german;
    } cases[] = {
        {nullptr, nullptr, "de", true},
        {"C", nullptr, "de_DE.UTF-8", false},
        {nullptr, "en_US.UTF-8", "de_DE.UTF-8", false},
        {nullptr, "POSIX", "de", false},
        {"de_DE.UTF-8", "C", "C", true},
    };
    for (const auto& c : cases) {
        EnvGuard all("LC_ALL", c.all);
        EnvGuard messages("LC_MESSAGES", c.messages);
        EnvGuard lang("LANG", c.lang);
        WinRun run = launch("tool \"\" x");
        EXPECT_EQ(run.err, c.german ? german : english)
            << (c.all ? c.all : "-") << " " << (c.messages ? c.messages : "-") << " " << c.lang;
    }
}

// Without its catalog helper, or with a file in its place that is no
// program, the launcher writes English and the script still runs.
TEST_F(WindowsSuite, WithoutAWorkingCatalogHelperEnglish)
{
    EnvGuard lang("LANG", "de_DE.UTF-8");
    EnvGuard all("LC_ALL", "de_DE.UTF-8");
    const std::string helper = base + "\\root\\lib\\tools\\perllauncher-catalogs.exe";
    const std::string english = "Korvun tool - WARNING: Unknown option \"\" ignored\n";
    removeFile(helper);
    WinRun run = launch("tool \"\" x");
    EXPECT_TRUE(parseProbe(run.out).ran);
    EXPECT_EQ(run.err, english);
    writeEmpty(helper);
    run = launch("tool \"\" x");
    EXPECT_TRUE(parseProbe(run.out).ran);
    EXPECT_EQ(run.err, english);
}

// The launcher's own Windows splitter against the runtime's, on random lines
// given straight to the probe. Argument 0 stays a plain name: every line the
// launcher builds begins with a quoted item, and runtimes differ in how they
// read unusual program names.
TEST(WindowsSplitter, AgreesWithTheRuntimeOnRandomLines)
{
    std::mt19937 random(31337);
    const std::string alphabet = "ab \t\"\\";
    for (int round = 0; round < 300; ++round) {
        std::string line = "probe ";
        int length = static_cast<int>(random() % 16);
        for (int i = 0; i < length; ++i)
            line += alphabet[random() % alphabet.size()];
        WinRun run = runWindows(PROBE_BINARY, line);
        ProbeReport probe = parseProbe(run.out);
        ASSERT_TRUE(probe.ran) << line << "\nstatus " << run.status << "\nout [" << run.out << "]\nerr [" << run.err << "]";
        EXPECT_EQ(probe.split, probe.args) << "[" << line << "]";
    }
}

} // namespace
