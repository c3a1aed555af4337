#include "base/strings.h"
#include "support/sweep.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

namespace {

// The path rules of this build's separator: a Windows-like backslash or a
// POSIX slash, each separating alone, with a leading separator as the root.
bool isBackslash(char c)
{
    return c == '\\';
}

bool isSlash(char c)
{
    return c == '/';
}

std::size_t leadingSeparator(const char* path)
{
    return path[0] == sep()[0] ? 1 : 0;
}

PathRules nativeRules()
{
    return {sep()[0], sep()[0] == '\\' ? isBackslash : isSlash, leadingSeparator};
}

struct FilePathCase {
    const char* before; // null: empty slot
    const char* name;
    const char* extension;
    const char* directory;
    const char* after; // "\" stands for the platform separator
};

TEST(BuildFilePath, ExamplesTable)
{
    const FilePathCase cases[] = {
        {nullptr, "tool", ".pl", "D:\\kit\\cmd", "D:\\kit\\cmd\\tool.pl"},
        {nullptr, "my.tool", ".pl", "D:\\kit\\cmd", "D:\\kit\\cmd\\my.pl"},
        {nullptr, "tool", nullptr, "D:\\kit\\cmd", "D:\\kit\\cmd\\tool"},
        {nullptr, "archive.tar.gz", ".zip", nullptr, "archive.tar.zip"},
        {nullptr, "name.ext", "", nullptr, "name"},
        {"tool_org", "", ".exe", nullptr, "tool_org.exe"},
        {nullptr, "tool", ".pl", "", "\\tool.pl"},
        // A dot in the directory never cuts when the name has none.
        {nullptr, "tool", ".pl", "D:\\v1.2\\cmd", "D:\\v1.2\\cmd\\tool.pl"},
        {"pre.fix", "tool", ".pl", nullptr, "pre.fixtool.pl"},
        // One separator whatever the directory ends in; a root keeps its own.
        {nullptr, "tool", ".pl", "\\kit\\cmd\\", "\\kit\\cmd\\tool.pl"},
        {nullptr, "tool", ".pl", "\\kit\\cmd\\\\\\", "\\kit\\cmd\\tool.pl"},
        {nullptr, "tool", ".pl", "\\", "\\tool.pl"},
    };
    for (const FilePathCase& c : cases) {
        OwnedString h;
        if (c.before) {
            ASSERT_EQ(stringDuplicate(h, c.before), Status::Ok);
        }
        std::string directory = c.directory ? native(c.directory) : "";
        ASSERT_EQ(buildFilePath(h, c.name, c.extension, c.directory ? directory.c_str() : nullptr, nativeRules()), Status::Ok);
        std::string expected = native(c.after);
        EXPECT_EQ(std::string(h.get()), expected) << c.name;
    }
}

TEST(StringAppend, EmptySlotIgnoresSeparatorAndAbsentTextChangesNothing)
{
    OwnedString h;
    ASSERT_EQ(stringAppend(h, "abc", "--"), Status::Ok);
    EXPECT_STREQ(h.get(), "abc");
    ASSERT_EQ(stringAppend(h, nullptr, "--"), Status::Ok);
    EXPECT_STREQ(h.get(), "abc");
    ASSERT_EQ(stringAppend(h, "def", "--"), Status::Ok);
    EXPECT_STREQ(h.get(), "abc--def");
    ASSERT_EQ(stringAppend(h, "g", nullptr), Status::Ok);
    EXPECT_STREQ(h.get(), "abc--defg");
}

// Every allocation of a path build fails in turn: status 1, an empty slot,
// nothing leaked (the sanitizer build checks the last part).
TEST(BuildFilePath, EachAllocationFailureEmptiesTheSlot)
{
    sweepAllocationFailures([] {
        OwnedString h;
        if (stringDuplicate(h, "prefix") != Status::Ok)
            return Status::NoMemory;
        Status status = buildFilePath(h, "my.tool", ".pl", "dir", nativeRules());
        if (status == Status::Ok) {
            EXPECT_EQ(std::string(h.get()), "prefixdir" + sep() + "my.pl");
        } else {
            EXPECT_EQ(h, nullptr);
        }
        return status;
    });
}

} // namespace
