#include "launch/cmdline.h"
#include "support/argument_vectors.h"
#include "support/cmdline_examples.h"
#include "support/forwarding.h"
#include "support/sweep.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

const char* const leading[] = {"P", "-IL", "S"};
const std::string prefix = "\"P\" \"-IL\" \"S\" ";

std::string build(const std::string& raw, const char* const* items = leading, int count = 3,
                  std::size_t* capacity = nullptr)
{
    OwnedString line;
    EXPECT_EQ(buildChildCommandLineFrom(raw.c_str(), items, count, line, capacity), Status::Ok);
    return line ? line.get() : "(null)";
}

std::vector<std::string> split(const std::string& line)
{
    return splitWindows(line);
}

TEST(ChildCommandLine, ExamplesTable)
{
    std::vector<CommandLineExample> cases = commandLineExamples();
    const std::vector<CommandLineExample> more = {
        {"", "", {}},
        {"tool \"x>y\" \"p q\"", " \\\"x>y\\\" \"\\\"p q\\\"\"", {"\"x>y\"", "\"p q\""}},
        {"tool \xE9\xC3\xA9 \"\xFF y\"", " \xE9\xC3\xA9 \"\\\"\xFF y\\\"\"", {"\xE9\xC3\xA9", "\"\xFF y\""}},
    };
    cases.insert(cases.end(), more.begin(), more.end());
    for (const auto& c : cases) {
        std::string line = build(c.raw);
        EXPECT_EQ(line, prefix + c.tail) << c.raw;
        std::vector<std::string> args = split(line);
        ASSERT_GE(args.size(), 3u);
        EXPECT_EQ(std::vector<std::string>(args.begin() + 3, args.end()), c.forward) << c.raw;
    }
}

// The two runtime rules the oracle holds the builder to differ only where
// "" stands inside quotes: the older one (msvcrt.dll, CommandLineToArgvW)
// ends the quotes there. The tripled form the builder once wrote fell apart
// under it.
TEST(ChildCommandLine, RuntimeRulesDifferOnlyInsideQuotes)
{
    const struct {
        const char* line;
        std::vector<std::string> newer, older;
    } cases[] = {
        {"p \"\"\"size > 10\"\"\"", {"p", "\"size > 10\""}, {"p", "\"size", ">", "10\""}},
        {"p \"a\"\"b c\"", {"p", "a\"b c"}, {"p", "a\"b", "c"}},
        {"p \"a\"\"\"b\" c", {"p", "a\"b c"}, {"p", "a\"b", "c"}},
        {"p \"\\\"a b\\\"\" \\\\\"c d\"", {"p", "\"a b\"", "\\c d"}, {"p", "\"a b\"", "\\c d"}},
        {"\"C:\\d\\\"x.exe a\\\"b", {"C:\\d\\x.exe", "a\"b"}, {"C:\\d\\x.exe", "a\"b"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(splitWindows(c.line), c.newer) << c.line;
        EXPECT_EQ(splitWindowsBefore2008(c.line), c.older) << c.line;
    }
}

// Each leading item reaches the child as one argument, whatever its bytes;
// the first loses its quotes, which the runtime's program-name rule drops.
TEST(ChildCommandLine, LeadingItemsArriveOneEach)
{
    const struct {
        std::vector<const char*> items;
        const char* line;
        std::vector<std::string> child;
    } cases[] = {
        {{"tool_org.exe"}, "\"tool_org.exe\"  a b", {"tool_org.exe", "a", "b"}},
        // Windows paths hold no quote and end in no backslash: written as they are.
        {{"C:\\perl\\Korvunperl.exe", "-IC:\\suite\\lib\\perl", "C:\\suite\\cmd\\tool.pl"},
         "\"C:\\perl\\Korvunperl.exe\" \"-IC:\\suite\\lib\\perl\" \"C:\\suite\\cmd\\tool.pl\"  a b",
         {"C:\\perl\\Korvunperl.exe", "-IC:\\suite\\lib\\perl", "C:\\suite\\cmd\\tool.pl", "a", "b"}},
        // A suite below a directory whose name holds a quote (legal on POSIX).
        {{"/srv/q\"x/perl", "-I/srv/q\"x/lib", "/srv/q\"x/cmd/tool.pl"},
         "\"/srv/q\"\"x/perl\" \"-I/srv/q\\\"x/lib\" \"/srv/q\\\"x/cmd/tool.pl\"  a b",
         {"/srv/qx/perl", "-I/srv/q\"x/lib", "/srv/q\"x/cmd/tool.pl", "a", "b"}},
        // Trailing backslashes, blanks, a '>' and a backslash before a quote.
        {{"C:\\dir\\", "say \"hi\"\t>", "x\\\"y\\\\"},
         "\"C:\\dir\\\" \"say \\\"hi\\\"\t>\" \"x\\\\\\\"y\\\\\\\\\"  a b",
         {"C:\\dir\\", "say \"hi\"\t>", "x\\\"y\\\\", "a", "b"}},
        {{"", ""}, "\"\" \"\"  a b", {"", "", "a", "b"}},
    };
    for (const auto& c : cases) {
        std::string line = build("tool a b", c.items.data(), static_cast<int>(c.items.size()));
        EXPECT_EQ(line, c.line);
        EXPECT_EQ(split(line), c.child) << line;
    }
}

TEST(ChildCommandLine, CapacityGrowsByTheRule)
{
    // The prefix and the separator take 15 bytes before the token.
    std::size_t capacity = 0;
    std::string token(1933, 'a');
    EXPECT_EQ(build("tool " + token, leading, 3, &capacity).size(), 1948u);
    EXPECT_EQ(capacity, 2048u);
    token += 'a';
    EXPECT_EQ(build("tool " + token, leading, 3, &capacity).size(), 1949u);
    EXPECT_EQ(capacity, 3072u);
    // One token of several thousand bytes grows the buffer until it fits.
    std::string big(5000, 'b');
    EXPECT_EQ(build("tool " + big, leading, 3, &capacity), prefix + " " + big);
    EXPECT_EQ(capacity, 5120u);
    // A prefix longer than the first capacity.
    std::string longItem(3000, 'p');
    const char* items[] = {longItem.c_str()};
    EXPECT_EQ(build("tool x", items, 1, &capacity), "\"" + longItem + "\"  x");
    EXPECT_EQ(capacity, 4096u);
}

TEST(ChildCommandLine, EachAllocationFailureGivesStatusOne)
{
    std::string raw = "tool " + std::string(4000, 'x') + " \"a b\"";
    sweepAllocationFailures([&] {
        OwnedString line;
        Status status = buildChildCommandLineFrom(raw.c_str(), leading, 3, line);
        EXPECT_EQ(line == nullptr, status != Status::Ok);
        return status;
    });
}

void checkRoundTrip(const std::string& raw)
{
    EXPECT_EQ(checkForwarding(raw, {"P", "-IL", "S"}, build(raw)), "") << "raw: " << raw;
}

// Long runs that would wrap an 8-bit counter still follow the rules.
TEST(ChildCommandLine, LongRuns)
{
    std::string backslashes(100000, '\\');
    std::string line = build("tool " + backslashes + " x");
    EXPECT_EQ(line, prefix + " \"" + backslashes + backslashes + "\" x");
    EXPECT_EQ(split(line), (std::vector<std::string>{"P", "-IL", "S", backslashes, "x"}));

    std::string quotes(10000, '"');
    EXPECT_EQ(build("tool " + quotes + " x"), prefix + " \"\\\"\" x");
    EXPECT_EQ(build("tool \\" + quotes), prefix + " \"\\\\\\\"\\\"\"");

    std::string greater(1000, '>');
    line = build("tool \"" + greater + "\" y");
    EXPECT_EQ(line, prefix + " \\\"" + greater + "\\\" y");
    EXPECT_EQ(split(line), (std::vector<std::string>{"P", "-IL", "S", "\"" + greater + "\"", "y"}));
    // A long run of quotes after a quoted '>' leaves one literal quote; an
    // odd run leaves the token's quotes closed, an even one open, so the
    // blank is then part of the token.
    EXPECT_EQ(build("tool \"x>" + std::string(10001, '"') + " y"), prefix + " \\\"x>\\\" y");
    EXPECT_EQ(build("tool \"x>" + std::string(10000, '"') + " y"), prefix + " \\\"x>\\\"\" y\"");
    checkRoundTrip("tool \"x>" + std::string(10000, '"') + " y");
    // 256 quoted '>' make no difference either.
    line = build("tool \"" + std::string(256, '>') + "\"");
    EXPECT_EQ(line, prefix + " \\\"" + std::string(256, '>') + "\\\"");
}

// Random raw lines: each forwarded token arrives as one argument whose text
// is the token with its quote runs shortened.
TEST(ChildCommandLine, RandomLinesForwardEveryToken)
{
    std::mt19937 random(4242);
    const std::string alphabets[] = {"a \"\\", "ab \"\\\xE9", "a \"\\>\t", "\"\\> "};
    for (const std::string& alphabet : alphabets) {
        for (int round = 0; round < 20000; ++round) {
            std::string raw;
            int length = static_cast<int>(random() % 24);
            for (int i = 0; i < length; ++i)
                raw += alphabet[random() % alphabet.size()];
            checkRoundTrip(raw);
        }
    }
}

// Random leading items and raw lines together: no item and no token merges
// with its neighbours.
TEST(ChildCommandLine, RandomItemsAndLines)
{
    std::mt19937 random(515);
    const std::string alphabet = "a \"\\>\t";
    auto draw = [&](int maxLength) {
        std::string text;
        int length = static_cast<int>(random() % static_cast<unsigned>(maxLength));
        for (int i = 0; i < length; ++i)
            text += alphabet[random() % alphabet.size()];
        return text;
    };
    for (int round = 0; round < 20000; ++round) {
        std::vector<std::string> items;
        int count = round % 2 ? 3 : 1;
        for (int i = 0; i < count; ++i)
            items.push_back(draw(8));
        std::vector<const char*> pointers;
        for (const std::string& item : items)
            pointers.push_back(item.c_str());
        std::string raw = "tool " + draw(16);
        std::string line = build(raw, pointers.data(), count);
        EXPECT_EQ(checkForwarding(raw, items, line), "") << "raw: " << raw << "\nline: " << line;
    }
}

// The POSIX process model: argument vectors rendered as the raw command
// line reach the child as the rendered tokens (quoted ones with their
// quotes), quoted '>' and escaped quotes included.
TEST(ChildCommandLine, RenderedArgumentsReachTheChild)
{
    std::mt19937 random(77);
    const std::string alphabet = "ab \t\"\\>\xE9";
    for (int round = 0; round < 40000; ++round) {
        std::vector<std::string> args = randomArguments(random, alphabet, 5, 7);
        std::string raw = renderWindows(args);
        checkRoundTrip(raw);
        // An argument that needed no quotes arrives unchanged.
        std::vector<std::string> got = split(build(raw));
        ASSERT_EQ(got.size(), args.size() + 2) << raw;
        for (std::size_t i = 1; i < args.size(); ++i)
            if (!args[i].empty() && args[i].find_first_of(" \t\"") == std::string::npos) {
                EXPECT_EQ(got[i + 2], args[i]);
            }
    }
}

// Where each '>' stands for a command interpreter, which toggles its quotes
// at every double quote: true for one inside them.
std::vector<bool> greaterInsideForInterpreter(const std::string& text)
{
    std::vector<bool> inside;
    bool quoted = false;
    for (char c : text) {
        if (c == '"')
            quoted = !quoted;
        else if (c == '>')
            inside.push_back(quoted);
    }
    return inside;
}

// Where each '>' of a token stands for the runtime: true for one inside the
// token's quotes.
std::vector<bool> greaterInsideToken(const std::string& token)
{
    std::vector<bool> inside;
    bool quoted = false;
    std::size_t backslashes = 0;
    for (char c : token) {
        if (c == '"' && backslashes % 2 == 0)
            quoted = !quoted;
        else if (c == '>')
            inside.push_back(quoted);
        backslashes = c == '\\' ? backslashes + 1 : 0;
    }
    return inside;
}

// A '>' the user quoted stays inside a command interpreter's quotes in the
// child's line, whatever quotes and backslashes stand around it, so that an
// interpreter that passes the line through the command shell never takes it
// for a redirection.
TEST(ChildCommandLine, QuotedGreaterStaysInsideTheInterpretersQuotes)
{
    std::mt19937 random(2008);
    const std::string alphabet = "a \"\\>\t";
    for (int round = 0; round < 40000; ++round) {
        // One token: blanks only inside its quotes.
        std::string token = "\"";
        int length = static_cast<int>(random() % 14);
        for (int i = 0; i < length; ++i)
            token += alphabet[random() % alphabet.size()];
        std::vector<std::string> tokens = tailTokens("tool " + token);
        if (tokens.size() != 1)
            continue;
        token = tokens[0];
        std::string line = build("tool " + token);
        std::vector<bool> shell = greaterInsideForInterpreter(line.substr(prefix.size()));
        std::vector<bool> quoted = greaterInsideToken(token);
        ASSERT_EQ(shell.size(), quoted.size()) << token;
        for (std::size_t i = 0; i < quoted.size(); ++i)
            EXPECT_TRUE(!quoted[i] || shell[i]) << "token [" << token << "] line [" << line << "] '>' " << i;
        checkRoundTrip("tool " + token);
    }
}

TEST(ChildCommandLine, TwoMebibyteTail)
{
    std::mt19937 random(9);
    const char* pieces[] = {"word", "\"C:\\Program Files\\dir\"", "\\\\\\\\\\\\", "\"q\"\"q\"", "a\\\"b"};
    std::string raw = "tool";
    while (raw.size() < (2u << 20))
        raw += std::string(" ") + pieces[random() % 5];
    checkRoundTrip(raw);
}

} // namespace

namespace {

// Inputs saved by the fuzzer (scripts/fuzz) are replayed here.
TEST(ChildCommandLine, FuzzCorpusKeepsThePromise)
{
    QDir corpus(QStringLiteral(TEST_SOURCE_DIR "/fuzz/corpus"));
    const QStringList files = corpus.entryList(QDir::Files);
    ASSERT_FALSE(files.isEmpty());
    for (const QString& name : files) {
        QFile file(corpus.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QByteArray bytes = file.readAll();
        ForwardingCase c = forwardingCase(bytes.toStdString());
        std::vector<const char*> items;
        for (const std::string& item : c.leading)
            items.push_back(item.c_str());
        std::string line = build(c.raw, items.data(), static_cast<int>(items.size()));
        EXPECT_EQ(checkForwarding(c.raw, c.leading, line), "") << name.toStdString();
    }
}

} // namespace
