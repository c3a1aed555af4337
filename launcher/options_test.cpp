#include "launch/strings.h"
#include "launcher/options.h"
#include "launcher/state.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

namespace {

class MatchOption : public testing::Test {
protected:
    void SetUp() override
    {
        launcherStateReset();
        ASSERT_EQ(stringDuplicate(&launcherState.programName, "tool"), 0);
    }
    void TearDown() override { launcherStateReset(); }

    // Result and standard error of one match, with a fresh ambiguity flag.
    std::pair<int, std::string> match(const char* argument, const char* option)
    {
        launcherState.ambiguityReported = 0;
        int result = -1;
        std::string err = stderrOf([&] { result = matchOption(argument, option, '\0', 2); });
        return {result, err};
    }
};

const std::string unknownEmpty = "Korvun tool - WARNING: Unknown option \"\" ignored\n";
std::string ambiguous(const char* option)
{
    return std::string("Korvun tool - WARNING: Ambiguous option \"-\", do you mean ") + option + " ?\n";
}

TEST_F(MatchOption, LauncherCallsTable)
{
    const struct {
        const char* argument;
        int version;
        std::string versionErr;
        int verbose;
        std::string verboseErr;
    } cases[] = {
        {"-VERSION", 1, "", 0, ""},
        {"-version", 1, "", 0, ""},
        {"-VERS", 1, "", 0, ""},
        {"-VER", 1, "", 1, ""},
        {"-ver", 1, "", 1, ""},
        {"-Ve", 1, "", 1, ""},
        {"-V", 1, "", 1, ""},
        {"-v", 1, "", 1, ""},
        {"-VERB", 0, "", 1, ""},
        {"-verb", 0, "", 1, ""},
        {"-VERBOSE", 0, "", 1, ""},
        {"-verbose", 0, "", 1, ""},
        {"-VERBOSEX", 0, "", 0, ""},
        {"-VERSIONS", 0, "", 0, ""},
        {"-x", 0, "", 0, ""},
        {"x", 0, "", 0, ""},
        {"--VERBOSE", 0, "", 0, ""},
        {"-V\xC5RBOSE", 0, "", 0, ""},
        {"-\xE9", 0, "", 0, ""},
        {"", 0, unknownEmpty, 0, unknownEmpty},
        {"-", 0, ambiguous("-VERSION"), 0, ambiguous("-VERBOSE")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(match(c.argument, "-VERSION"), std::make_pair(c.version, c.versionErr)) << c.argument;
        EXPECT_EQ(match(c.argument, "-VERBOSE"), std::make_pair(c.verbose, c.verboseErr)) << c.argument;
    }
}

TEST_F(MatchOption, LaterAmbiguitiesGetTheContinuationLine)
{
    std::string err = stderrOf([] {
        EXPECT_EQ(matchOption("", "-VERBOSE", '\0', 2), 0); // leaves the flag alone
        EXPECT_EQ(matchOption("-", "-VERSION", '\0', 2), 0);
        EXPECT_EQ(matchOption("-", "-VERBOSE", '\0', 2), 0);
        EXPECT_EQ(matchOption("", "-VERBOSE", '\0', 2), 0);
        EXPECT_EQ(matchOption("-", "-VERBOSE", '\0', 2), 0);
    });
    EXPECT_EQ(err, unknownEmpty + ambiguous("-VERSION") + "                          or do you mean -VERBOSE ?\n" +
                       unknownEmpty + "                          or do you mean -VERBOSE ?\n");
    EXPECT_EQ(launcherState.ambiguityReported, 1);
}

TEST_F(MatchOption, EndCharacterAndMinimumLength)
{
    launcherState.ambiguityReported = 1;
    EXPECT_EQ(matchOption("-VER=3", "-VERSION", '=', 2), 1);
    EXPECT_EQ(stderrOf([] { EXPECT_EQ(matchOption("-VE", "-VERSION", '\0', 4), 0); }),
              "                          or do you mean -VERSION ?\n");
    EXPECT_EQ(matchOption("-VERS", "-VERSION", '\0', 4), 1);
}

} // namespace
