/*
 * Checks the command-to-script rule against a table, running programNameLength and then
 * scriptStemLength on the same buffer.
 */
#include "base/layout.h"
#include "base/naming.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// The script a command's file name runs, by the two steps of the rule.
std::string scriptOf(const std::string& command)
{
    const std::size_t program = programNameLength(command.c_str(), command.size());
    // The stem is measured within the program name only, so in "a.b.exe" the ".exe" is already
    // gone and the cut falls at the dot before "b".
    const std::size_t stem = scriptStemLength(command.c_str(), program);
    return command.substr(0, stem) + layout::scriptExtension;
}

TEST(Naming, CommandToScript)
{
    const struct {
        const char* command;
        const char* program;
        const char* script;
    } cases[] = {
        {"tool", "tool", "tool.pl"},
        {"tool.exe", "tool", "tool.pl"},
        {"TOOL.EXE", "TOOL", "TOOL.pl"},
        {"tool.ExE", "tool", "tool.pl"},
        {"tool.ex", "tool.ex", "tool.pl"},
        {"tool.exe.exe", "tool.exe", "tool.pl"},
        {"a.b", "a.b", "a.pl"},
        {"a.b.exe", "a.b", "a.pl"},
        {"a.b.c", "a.b.c", "a.b.pl"},
        {"tool.", "tool.", "tool.pl"},
        {".exe", "", ".pl"},
        {".profile", ".profile", ".pl"},
        {"", "", ".pl"},
        {"t\xC3\xA9l\xE9.EXE", "t\xC3\xA9l\xE9", "t\xC3\xA9l\xE9.pl"},
    };
    // The rows include an empty name, a name that is only ".exe", and non-ASCII bytes, which the
    // ASCII-only case comparison leaves as they are.
    for (const auto& c : cases) {
        const std::size_t length = std::strlen(c.command);
        EXPECT_EQ(std::string(c.command, programNameLength(c.command, length)), c.program) << c.command;
        EXPECT_EQ(scriptOf(c.command), c.script) << c.command;
    }
}

} // namespace
