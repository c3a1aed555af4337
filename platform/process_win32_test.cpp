#include "platform/command_line_win32.h"
#include "support/sweep.h"

#include <gtest/gtest.h>

namespace {

constexpr unsigned westernCodePage = 1252;

// A line the system cannot convert is an error with the system's reason,
// never an empty line that would run the script without its arguments.
TEST(NarrowCommandLine, ALineThatCannotBeConvertedIsAnError)
{
    OwnedString line;
    SystemError error;
    ASSERT_EQ(narrowCommandLine(L"tool \"a b\" \u00e9", westernCodePage, line, error), Status::Ok);
    EXPECT_STREQ(line.get(), "tool \"a b\" \xe9");
    constexpr unsigned noSuchCodePage = 12345;
    EXPECT_EQ(narrowCommandLine(L"tool \"a b\"", noSuchCodePage, line, error), Status::SystemError);
    EXPECT_EQ(line, nullptr);
    EXPECT_EQ(error.source, SystemError::Source::System);
    EXPECT_NE(error.number, 0);
    sweepAllocationFailures([] {
        OwnedString narrow;
        SystemError unused;
        return narrowCommandLine(L"tool", westernCodePage, narrow, unused);
    });
}

} // namespace
