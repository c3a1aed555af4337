#include "launch/alloc.h"
#include "launch/strings.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

namespace {

struct SlotHolder {
    char* slot = nullptr;
    ~SlotHolder() { launcherFree(slot); }
};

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
        SlotHolder h;
        if (c.before) {
            ASSERT_EQ(stringDuplicate(&h.slot, c.before), 0);
        }
        std::string directory = c.directory ? native(c.directory) : "";
        ASSERT_EQ(buildFilePath(&h.slot, c.name, c.extension, c.directory ? directory.c_str() : nullptr), 0);
        std::string expected = native(c.after);
        EXPECT_EQ(h.slot, expected) << c.name;
    }
}

TEST(StringAppend, EmptySlotIgnoresSeparatorAndAbsentTextChangesNothing)
{
    SlotHolder h;
    ASSERT_EQ(stringAppend(&h.slot, "abc", "--"), 0);
    EXPECT_STREQ(h.slot, "abc");
    ASSERT_EQ(stringAppend(&h.slot, nullptr, "--"), 0);
    EXPECT_STREQ(h.slot, "abc");
    ASSERT_EQ(stringAppend(&h.slot, "def", "--"), 0);
    EXPECT_STREQ(h.slot, "abc--def");
    ASSERT_EQ(stringAppend(&h.slot, "g", nullptr), 0);
    EXPECT_STREQ(h.slot, "abc--defg");
}

// Every allocation of a path build fails in turn: status 1, an empty slot,
// nothing leaked (the sanitizer build checks the last part).
TEST(BuildFilePath, EachAllocationFailureEmptiesTheSlot)
{
    for (std::size_t n = 1;; ++n) {
        SlotHolder h;
        ASSERT_EQ(stringDuplicate(&h.slot, "prefix"), 0);
        allocFailAt(n);
        int status = buildFilePath(&h.slot, "my.tool", ".pl", "dir");
        std::size_t made = allocFailAt(0);
        if (status == 0) {
            EXPECT_LT(made, n);
            EXPECT_EQ(h.slot, "prefixdir" + sep() + "my.pl");
            break;
        }
        EXPECT_EQ(status, 1);
        EXPECT_EQ(h.slot, nullptr);
    }
}

} // namespace
