#include "base/strings.h"
#include "support/sweep.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

namespace {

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
    };
    for (const FilePathCase& c : cases) {
        OwnedString h;
        if (c.before) {
            ASSERT_EQ(stringDuplicate(h, c.before), Status::Ok);
        }
        std::string directory = c.directory ? native(c.directory) : "";
        ASSERT_EQ(buildFilePath(h, c.name, c.extension, c.directory ? directory.c_str() : nullptr, sep()[0]), Status::Ok);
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
        Status status = buildFilePath(h, "my.tool", ".pl", "dir", sep()[0]);
        if (status == Status::Ok) {
            EXPECT_EQ(std::string(h.get()), "prefixdir" + sep() + "my.pl");
        } else {
            EXPECT_EQ(h, nullptr);
        }
        return status;
    });
}

} // namespace
