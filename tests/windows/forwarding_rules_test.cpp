// Forwarding that holds for every interpreter runtime, under Wine: the rules
// probe stands in for the interpreter and splits its wide command line by
// its C runtime, by CommandLineToArgvW and by the older runtime rule. Raw
// command lines go to the launcher through CreateProcess as they are.
#include "support/argument_vectors.h"
#include "support/forwarding.h"
#include "support/probe_report.h"
#include "support/short_path.h"
#include "support/test_support.h"
#include "win_process.h"

#include <QFile>

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>

namespace {

using Args = std::vector<std::string>;

void copyFile(const std::string& from, const std::string& to)
{
    QFile::remove(QString::fromStdString(to));
    ASSERT_TRUE(QFile::copy(QString::fromStdString(from), QString::fromStdString(to))) << from << " -> " << to;
}

// A suite with the rules probe as its interpreter and the launcher as
// cmd\NAME.exe with cmd\NAME.pl, below a directory with a long name, so
// that the paths have real short forms.
class RulesSuite : public testing::Test {
protected:
    void SetUp() override { layOut("tool"); }

    void layOut(const std::string& command, const char* launcher = LAUNCHER_BINARY)
    {
        name = command;
        base = tree / "Long Suite Directory";
        for (const char* dir : {"root/lib/locale", "root/lib/perl", "root/lib/scripts", "root/bin/intel/win32",
                                "suite/cmd"})
            tree.makeDir(std::string("Long Suite Directory/") + dir);
        copyFile(launcher, base + "\\suite\\cmd\\" + name + ".exe");
        copyFile(RULES_PROBE_BINARY, base + "\\root\\bin\\intel\\win32\\Korvunperl.exe");
        tree.writeFile("Long Suite Directory/suite/cmd/" + name + ".pl", "");
        cmd = shortForm(base + "\\suite\\cmd");
        prefix = "\"" + shortForm(base + "\\root\\bin\\intel\\win32") + "\\Korvunperl.exe\" \"-I" +
                 shortForm(base + "\\root\\lib\\perl") + "\" \"" + cmd + "\\" + name + ".pl\" ";
    }

    WinRun launch(const std::string& raw)
    {
        EnvGuard root("KORVUNDIR", (base + "\\root").c_str());
        EnvGuard path("PATH", (base + "\\suite\\cmd;C:\\windows\\system32;C:\\windows").c_str());
        EnvGuard target("ORLTGT", nullptr);
        EnvGuard bin("ORLEMBIN", nullptr);
        WinRun run = runWindows(base + "\\suite\\cmd\\" + name + ".exe", raw, tree.path());
        run.out = withoutCarriageReturns(run.out);
        run.err = withoutCarriageReturns(run.err);
        return run;
    }

    // The arguments after the three leading items, by the given rule.
    static Args forwarded(const Args& all)
    {
        return all.size() < 3 ? Args{"(no leading items)"} : Args(all.begin() + 3, all.end());
    }

    TempTree tree;
    std::string name, base, cmd, prefix;
};

// The batch idiom "%~dp0"tool.exe and other quoted first tokens that end in
// a backslash: the runtime reads argument 0 with quotes only grouping, and
// so does the launcher, so the arguments after it are forwarded.
TEST_F(RulesSuite, QuotedFirstTokenEndingInABackslash)
{
    const std::string dir = base + "\\suite\\cmd\\";
    const struct {
        std::string raw;
        Args forward;
    } cases[] = {
        {"\"" + dir + "\"tool.exe first second third", {"first", "second", "third"}},
        {"\"" + dir + "\\\"tool.exe a \"b c\"", {"a", "\"b c\""}},
        {"\"" + dir + "\" \"x y\" z", {"\"x y\"", "z"}},
        {"\"" + dir + "\"tool \"p>q\" x>y", {"\"p>q\"", "x>y"}},
        {"\"C:\\a b\\\\\" last", {"last"}},
    };
    for (const auto& c : cases) {
        WinRun run = launch(c.raw);
        ProbeReport probe = parseProbe(run.out);
        ASSERT_TRUE(probe.ran) << c.raw << "\n" << run.err;
        EXPECT_EQ(run.status, 0) << c.raw;
        EXPECT_EQ(forwarded(probe.args), c.forward) << c.raw;
        EXPECT_EQ(probe.shell, probe.args) << c.raw;
        EXPECT_EQ(probe.older, probe.args) << c.raw;
    }
}

// Random lines through the launcher: the interpreter's runtime,
// CommandLineToArgvW and the older rule all give each token as one argument.
TEST_F(RulesSuite, RandomLinesAgreeUnderEveryRule)
{
    std::mt19937 random(2008);
    const std::string alphabet = "ab \t\"\\>";
    for (int round = 0; round < 200; ++round) {
        const std::string raw = randomRawLine(random, alphabet, round);
        ProbeReport probe = parseProbe(launch(raw).out);
        ASSERT_TRUE(probe.ran) << "[" << raw << "]";
        EXPECT_EQ(forwarded(probe.args), forwardedArguments(raw)) << "[" << raw << "]";
        EXPECT_EQ(probe.shell, probe.args) << "CommandLineToArgvW on [" << raw << "]";
        EXPECT_EQ(probe.older, probe.args) << "the older rule on [" << raw << "]";
    }
}

// Arguments of CJK words up to a child line of about 32,000 characters
// (over 85,000 bytes in UTF-8, beyond what GetCommandLineA holds) reach
// the interpreter whole.
TEST_F(RulesSuite, LongCjkLineForwardedWhole)
{
    const std::string word = "日本語の文字列";
    std::string raw = "tool";
    Args expected;
    // The prefix, then a blank and eight characters a word.
    for (std::size_t length = prefix.size(); length + 9 <= 32000; length += 9) {
        std::string numbered = word + std::to_string(expected.size() % 10);
        raw += " " + numbered;
        expected.push_back(numbered);
    }
    ASSERT_GT(raw.size(), 65535u);
    WinRun run = launch(raw);
    ProbeReport probe = parseProbe(run.out);
    ASSERT_TRUE(probe.ran) << run.err;
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(probe.commandLine, prefix + raw.substr(4));
    EXPECT_EQ(forwarded(probe.shell), expected);
    EXPECT_EQ(forwarded(probe.older), expected);
    EXPECT_EQ(forwarded(probe.split), expected);

    // The launcher's own options are found in the whole line too, beyond
    // the 65,535 bytes of the 8-bit one: -## at its end runs nothing and
    // echoes the line whole.
    WinRun dry = launch(raw + " -##");
    EXPECT_EQ(dry.status, 0) << dry.err.substr(0, 200);
    EXPECT_FALSE(parseProbe(dry.out).ran);
    EXPECT_EQ(dry.err, prefix + raw.substr(4) + " -##\n");
}

// A child line over CreateProcess's limit is refused before the start, with
// its length and the limit; a line at the limit runs.
TEST_F(RulesSuite, OverLongLineRefusedWithItsLength)
{
    // Each ab"cd"ef becomes "ab\"cd\"ef" in the child's line: 26 KB of
    // tail grow past the limit.
    std::string raw = "tool";
    for (int i = 0; i < 2900; ++i)
        raw += " ab\"cd\"ef";
    ASSERT_LT(raw.size(), 32767u);
    std::size_t length = prefix.size() + 2900 * 13;
    WinRun run = launch(raw);
    EXPECT_EQ(run.status, 1);
    EXPECT_FALSE(parseProbe(run.out).ran);
    EXPECT_EQ(run.err, "Korvun tool - ERROR: Command line too long for this system: " + std::to_string(length) +
                           " characters, at most 32766\n");

    const std::size_t room = 32766 - prefix.size() - 1;
    WinRun atLimit = launch("tool " + std::string(room, 'x'));
    EXPECT_EQ(atLimit.status, 0) << atLimit.err;
    EXPECT_EQ(forwarded(parseProbe(atLimit.out).args), Args{std::string(room, 'x')});
    WinRun overLimit = launch("tool " + std::string(room + 1, 'x'));
    EXPECT_EQ(overLimit.status, 1);
    EXPECT_EQ(overLimit.err, "Korvun tool - ERROR: Command line too long for this system: 32767 characters, at most 32766\n");
}

// The system's ANSI code page, in which an interpreter without a UTF-8
// manifest reads its command line (Wine 8 knows no name for the system's
// locale, only its number).
UINT systemCodePage()
{
    DWORD codePage = 0;
    GetLocaleInfoW(LOCALE_SYSTEM_DEFAULT, LOCALE_IDEFAULTANSICODEPAGE | LOCALE_RETURN_NUMBER,
                   reinterpret_cast<LPWSTR>(&codePage), sizeof codePage / sizeof(wchar_t));
    return codePage;
}

std::string refusal(std::size_t position, const char* character)
{
    return "Korvun tool - ERROR: Character " + std::string(character) + " at position " + std::to_string(position) +
           " of the command line would change the arguments in the system's code page\n";
}

// Under code page 1252 a character that the code page turns by best fit into
// a quote, a blank outside quotes, a backslash before a quote, or a '>'
// where a command interpreter would take it for a redirection, is refused
// with its position in the child's line, counted in UTF-16 units as the
// line's length is; characters the code page holds, a fitted blank inside
// quotes and a fitted backslash elsewhere pass.
TEST_F(RulesSuite, BestFitCharactersRefusedUnderWesternCodePage)
{
    if (systemCodePage() != 1252)
        GTEST_SKIP() << "the system's code page is " << systemCodePage() << ", not 1252";
    // The tail begins after the prefix and a blank; "\" then opens a wrapped token.
    const std::size_t tail = prefix.size() + 1;
    const struct {
        std::string raw;
        std::string err;
        Args forward;
    } cases[] = {
        {"tool \"＂name\" --delete-all \"x＂\"", refusal(tail + 4, "U+FF02"), {}},
        {"tool \"a＼\"", refusal(tail + 5, "U+FF3C"), {}},
        {"tool a＼＼\"b\"", refusal(tail + 3, "U+FF3C"), {}},
        {"tool a　b", refusal(tail + 2, "U+3000"), {}},
        {"tool a\tb\u2002c", refusal(tail + 4, "U+2002"), {}},
        {"tool 😀　b", refusal(tail + 3, "U+3000"), {}},
        {"tool a＼b ¥ é 日本", "", {"a＼b", "¥", "é", "日本"}},
        {"tool \"a　b\" \"c\u2002d\"", "", {"\"a　b\"", "\"c\u2002d\""}},
        {"tool a＞b", refusal(tail + 2, "U+FF1E"), {}},
        {"tool \"a〉b\"", refusal(tail + 5, "U+3009"), {}},
        {"tool x \"a\u232Ab\"", refusal(tail + 7, "U+232A"), {}},
        {"tool \"a>＞\"", "", {"\"a>＞\""}},
        {"tool \"a > ＞\"", refusal(tail + 10, "U+FF1E"), {}},
    };
    for (const auto& c : cases) {
        WinRun run = launch(c.raw);
        EXPECT_EQ(run.err, c.err) << c.raw;
        ProbeReport probe = parseProbe(run.out);
        EXPECT_EQ(probe.ran, c.err.empty()) << c.raw;
        EXPECT_EQ(run.status, c.err.empty() ? 0 : 1) << c.raw;
        if (probe.ran) {
            EXPECT_EQ(forwarded(probe.args), c.forward) << c.raw;
        }
    }
}

// Code page 932 holds the fullwidth quote itself: it passes. Its yen sign
// becomes a backslash, which matters only before a quote.
TEST_F(RulesSuite, FullwidthQuotePassesWhereTheCodePageHoldsIt)
{
    // Wine takes the system's locale from LC_ALL when the test program
    // starts: the windows_codepage_932 test runs this with a Japanese one
    // and sets LAUNCHER_TEST_CP932.
    if (!std::getenv("LAUNCHER_TEST_CP932"))
        GTEST_SKIP() << "the windows_codepage_932 test runs this under code page 932";
    ASSERT_EQ(systemCodePage(), 932u);
    WinRun run = launch("tool \"＂name\" ¥ a¥b");
    ProbeReport probe = parseProbe(run.out);
    ASSERT_TRUE(probe.ran) << run.err;
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(forwarded(probe.args), (Args{"\"＂name\"", "¥", "a¥b"}));

    WinRun beforeQuote = launch("tool \"a¥\"");
    EXPECT_EQ(beforeQuote.status, 1);
    EXPECT_EQ(beforeQuote.err, refusal(prefix.size() + 6, "U+00A5"));
}

// In code page 932 the second byte of 表, 能, ソ and many more is 0x5C, a
// backslash. The launcher reads its line as characters, not as bytes of
// that code page, with or without the manifest that makes its own code page
// UTF-8: each argument reaches the script whole.
TEST_F(RulesSuite, TrailByte5CIsNoBackslash)
{
    if (!std::getenv("LAUNCHER_TEST_CP932"))
        GTEST_SKIP() << "the windows_codepage_932 test runs this under code page 932";
    ASSERT_EQ(systemCodePage(), 932u);
    const struct {
        std::string raw;
        Args forward;
    } cases[] = {
        {"tool 表 \"a b\"", {"表", "\"a b\""}},
        {"tool \"表\" x", {"\"表\"", "x"}},
        {"tool 能\\\"ソ \"ソ\\\" 表\" 能", {"能\\\"ソ", "\"ソ\\\" 表\"", "能"}},
    };
    for (const char* launcher : {LAUNCHER_ANSI_BINARY, LAUNCHER_BINARY}) {
        layOut("tool", launcher);
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(launcher) + ": " + c.raw);
            WinRun run = launch(c.raw);
            ProbeReport probe = parseProbe(run.out);
            ASSERT_TRUE(probe.ran) << run.err;
            EXPECT_EQ(run.status, 0);
            EXPECT_EQ(forwarded(probe.args), c.forward);
        }
    }
}

// A command whose name the system's code page lacks runs its script by the
// script's short name, which every code page can carry.
TEST_F(RulesSuite, NonAsciiCommandRunsItsScript)
{
    layOut("日本");
    WinRun run = launch("日本 x");
    ProbeReport probe = parseProbe(run.out);
    ASSERT_TRUE(probe.ran) << run.err;
    EXPECT_EQ(run.status, 0);
    ASSERT_EQ(probe.args.size(), 4u);
    const std::string script = probe.args[2];
    EXPECT_EQ(script, shortForm(base + "\\suite\\cmd\\日本.pl"));
    EXPECT_TRUE(std::all_of(script.begin(), script.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        << script;
    EXPECT_EQ(probe.args[3], "x");

    // From the scripts directory as well.
    ASSERT_TRUE(QFile::rename(QString::fromStdString(base + "\\suite\\cmd\\日本.pl"),
                              QString::fromStdString(base + "\\root\\lib\\scripts\\日本.pl")));
    ProbeReport shared = parseProbe(launch("日本 y").out);
    ASSERT_TRUE(shared.ran);
    EXPECT_EQ(shared.args.at(2), shortForm(base + "\\root\\lib\\scripts\\日本.pl"));
}

} // namespace
