#include "platform/windows_args.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

std::string render(const std::vector<std::string>& args)
{
    std::vector<const char*> pointers;
    for (const std::string& a : args)
        pointers.push_back(a.c_str());
    std::string out(windowsRenderedLength(static_cast<int>(args.size()), pointers.data()), '?');
    std::vector<char> buffer(out.size() + 1);
    windowsRenderCommandLine(static_cast<int>(args.size()), pointers.data(), buffer.data());
    EXPECT_EQ(buffer[out.size()], '\0');
    return std::string(buffer.data());
}

std::vector<std::string> split(const std::string& line)
{
    std::vector<char> buffer(windowsSplitBufferSize(line.size()));
    std::vector<char*> argv(windowsSplitSlotCount(line.size()));
    int argc = windowsSplitCommandLine(line.c_str(), buffer.data(), argv.data());
    EXPECT_EQ(argv[static_cast<std::size_t>(argc)], nullptr);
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
    };
    for (const auto& c : cases)
        EXPECT_EQ(render(c.args), c.line);
}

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

// The runtime reads back exactly what the rendering wrote, for any bytes.
TEST(WindowsArgs, RenderThenSplitGivesTheArgumentsBack)
{
    std::mt19937 random(20261212);
    const std::string alphabet = "ab \t\"\\\n\v>\xE9%";
    for (int round = 0; round < 5000; ++round) {
        std::vector<std::string> args = {"tool"};
        int count = static_cast<int>(random() % 6);
        for (int i = 0; i < count; ++i) {
            std::string arg;
            int length = static_cast<int>(random() % 8);
            for (int j = 0; j < length; ++j)
                arg += alphabet[random() % alphabet.size()];
            args.push_back(arg);
        }
        std::string line = render(args);
        EXPECT_EQ(split(line), args) << line;
    }
}

} // namespace
