/*
 * Checks the Windows command-line routines against fixed tables and random round trips. The local
 * split helper sizes its buffers only through windowsSplitBufferSize and windowsSplitSlotCount,
 * then checks the null slot after the last argument, so every split test also tests those sizes.
 * Each rendering test reads its own output back, tying the render and split rules together.
 */
#include "platform/windows_args.h"
#include "support/argument_vectors.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

// Splits with buffers sized from the line length alone, so a split that writes past what the size
// routines promise shows up here.
std::vector<std::string> split(const std::string& line)
{
    std::vector<char> buffer(windowsSplitBufferSize(line.size()));
    std::vector<char*> argv(windowsSplitSlotCount(line.size()));
    int argc = windowsSplitCommandLine(line.c_str(), buffer.data(), argv.data());
    // The slot right after the last argument must hold the null terminator, whatever the count.
    EXPECT_EQ(argv[static_cast<std::size_t>(argc)], nullptr);
    // Building std::string from each char* copies the text out of buffer, which is freed when this
    // function returns.
    return std::vector<std::string>(argv.begin(), argv.begin() + argc);
}

TEST(WindowsArgs, RenderQuotesOnlyWhenNeeded)
{
    const struct {
        std::vector<std::string> args;
        const char* line;
    } cases[] = {
        {{"tool", "a", "b"}, "tool a b"},
        {{"tool", "a b"}, "tool \"a b\""},
        {{"tool", ""}, "tool \"\""},
        {{"tool", "C:\\dir\\"}, "tool C:\\dir\\"},
        {{"tool", "C:\\my dir\\"}, "tool \"C:\\my dir\\\\\""},
        {{"tool", "a\"b"}, "tool \"a\\\"b\""},
        {{"tool", "a\\\"b"}, "tool \"a\\\\\\\"b\""},
        {{"tool", "tab\there", "v\vt", "n\nl"}, "tool \"tab\there\" \"v\vt\" \"n\nl\""},
        {{"C:\\x y\\tool.exe", "x"}, "\"C:\\x y\\tool.exe\" x"},
        // Argument 0 is read as a program name: backslashes stay single,
        // and a quote of its own only keeps the name's boundary.
        {{"C:\\my dir\\", "x"}, "\"C:\\my dir\\\" x"},
        {{"/srv/q\"x/tool", "x"}, "\"/srv/q\"\"x/tool\" x"},
        {{"", "x"}, "\"\" x"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(renderWindows(c.args), c.line);
        // Read back, argument 0 loses only its quotes.
        std::vector<std::string> back = c.args;
        // Argument 0 is read as a program name, so its own quotes only toggle. For example,
        // /srv/q"x/tool renders as "/srv/q""x/tool", and that reads back as /srv/qx/tool.
        back[0].erase(std::remove(back[0].begin(), back[0].end(), '"'), back[0].end());
        EXPECT_EQ(split(c.line), back) << c.line;
    }
}

// Both leading blanks and an empty line give an empty argument 0. Argument 0 always exists and
// ends at the first blank, so "  tool" reads as {"", "tool"}. Three backslashes before a quote
// give one backslash and a literal quote.
TEST(WindowsArgs, SplitByTheRuntimeRules)
{
    const struct {
        const char* line;
        std::vector<std::string> args;
    } cases[] = {
        {"tool a b", {"tool", "a", "b"}},
        {"  tool", {"", "tool"}},
        {"", {""}},
        {"\"C:\\x y\\tool.exe\" a", {"C:\\x y\\tool.exe", "a"}},
        {"C:\\a\"b c\"\\t.exe x", {"C:\\ab c\\t.exe", "x"}},
        {"t a\tb", {"t", "a", "b"}},
        {"t \"a b\" c", {"t", "a b", "c"}},
        {"t \"\\\"a b\\\"\"", {"t", "\"a b\""}},
        {"t a\\\\\\\"b", {"t", "a\\\"b"}},
        {"t a\\\\b\\", {"t", "a\\\\b\\"}},
        {"t \"a\"\"b\"", {"t", "a\"b"}},
        {"t \"\"\"x>y\"\"\"", {"t", "\"x>y\""}},
        {"t a\"\"b", {"t", "ab"}},
        {"t \"unclosed arg", {"t", "unclosed arg"}},
        {"t \"\"", {"t", ""}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(split(c.line), c.args) << c.line;
}

// Every argument read as a program name: a quoted directory keeps the
// backslash it ends in, where the runtime's rules would take it for a
// literal quote and run on to the end of the line.
TEST(WindowsArgs, SplitWithQuotesThatOnlyGroup)
{
    // Unlike the runtime split, an empty or all-blank line gives no arguments at all, because
    // blanks before an argument are passed over.
    const struct {
        const char* line;
        std::vector<std::string> args;
    } cases[] = {
        {"", {}},
        {"  \t ", {}},
        {"tool a b", {"tool", "a", "b"}},
        {"  tool\ta", {"tool", "a"}},
        {"tool \"C:\\suite\\\" x", {"tool", "C:\\suite\\", "x"}},
        {"tool \"C:\\my suite\\\"", {"tool", "C:\\my suite\\"}},
        {"tool a\\\\b\\", {"tool", "a\\\\b\\"}},
        {"tool C:\\a\"b c\"\\d", {"tool", "C:\\ab c\\d"}},
        {"tool \"\" x", {"tool", "", "x"}},
        {"tool \"unclosed arg", {"tool", "unclosed arg"}},
    };
    for (const auto& c : cases) {
        const std::string line = c.line;
        std::vector<char> buffer(windowsSplitBufferSize(line.size()));
        std::vector<char*> argv(windowsSplitSlotCount(line.size()));
        const int argc = windowsSplitQuotesOnlyGroup(line.c_str(), buffer.data(), argv.data());
        // The null terminator is checked here too, including for a count of zero, where it is the
        // first slot.
        EXPECT_EQ(argv[static_cast<std::size_t>(argc)], nullptr) << line;
        EXPECT_EQ(std::vector<std::string>(argv.begin(), argv.begin() + argc), c.args) << line;
    }
}

// The runtime reads back exactly what the rendering wrote, for any bytes.
TEST(WindowsArgs, RenderThenSplitGivesTheArgumentsBack)
{
    // The fixed seed makes every failing line reproducible; the alphabet mixes the blanks, quote
    // and backslash the rules act on with plain and high bytes.
    std::mt19937 random(20261212);
    const std::string alphabet = "ab \t\"\\\n\v>\xE9%";
    for (int round = 0; round < 5000; ++round) {
        std::vector<std::string> args = randomArguments(random, alphabet, 6, 8);
        std::string line = renderWindows(args);
        EXPECT_EQ(split(line), args) << line;
    }
}

} // namespace
