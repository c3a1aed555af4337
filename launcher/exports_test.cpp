#include "base/strings.h"
#include "launcher/exports.h"
#include "support/sweep.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

std::string env(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "(unset)";
}

class ScriptExports : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(stringDuplicate(where.targetDirectory, "/suite"), Status::Ok);
        ASSERT_EQ(stringDuplicate(where.interpreterDirectory, "/suite/bin"), Status::Ok);
    }

    EnvGuard target{"ORLTGT", nullptr};
    EnvGuard verbose{"ORLEMSTUDIO_VERBOSE", nullptr};
    EnvGuard interpreter{"ORLEMBIN", nullptr};
    Installation where;
    RunOptions how;
};

// ORLTGT only when it was derived (a given one is in the environment
// already), the verbose flag only when asked for, ORLEMBIN always.
TEST_F(ScriptExports, EachEntryWhenTheRunNeedsIt)
{
    const struct {
        bool derived;
        bool verbose;
        const char* target;
        const char* verboseFlag;
    } cases[] = {
        {false, false, "(unset)", "(unset)"},
        {true, false, "/suite", "(unset)"},
        {false, true, "(unset)", "on"},
        {true, true, "/suite", "on"},
    };
    for (const auto& c : cases) {
        EnvGuard t("ORLTGT", nullptr), v("ORLEMSTUDIO_VERBOSE", nullptr), i("ORLEMBIN", nullptr);
        where.targetDerived = c.derived;
        how.verbose = c.verbose;
        EXPECT_EQ(exportForScript(where, how), Status::Ok);
        EXPECT_EQ(env("ORLTGT"), c.target) << c.derived << c.verbose;
        EXPECT_EQ(env("ORLEMSTUDIO_VERBOSE"), c.verboseFlag) << c.derived << c.verbose;
        EXPECT_EQ(env("ORLEMBIN"), "/suite/bin") << c.derived << c.verbose;
    }
}

// An entry that cannot be made for want of memory is status 1, not the
// environment's refusal (7); the exports stop there.
TEST_F(ScriptExports, EachAllocationFailureIsNoMemory)
{
    where.targetDerived = true;
    how.verbose = true;
    sweepAllocationFailures([&] {
        EnvGuard t("ORLTGT", nullptr), v("ORLEMSTUDIO_VERBOSE", nullptr), i("ORLEMBIN", nullptr);
        Status status = exportForScript(where, how);
        EXPECT_EQ(env("ORLEMBIN"), status == Status::Ok ? "/suite/bin" : "(unset)");
        return status;
    });
}

} // namespace
