/*
 * Tests option matching with the launcher's two options, -VERSION and -VERBOSE, at minimum length
 * 2. Each result is checked together with what reaches standard error, which stderrOf captures.
 * One test follows a single writer through several takes to show that only its first ambiguity
 * gets the full warning. Another shows that matchOption alone writes nothing.
 */
#include "launcher/options.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

namespace {

class MatchOption : public testing::Test {
protected:
    // Result and standard error of one match, with a writer of its own and
    // so a fresh memory of the ambiguity warnings.
    std::pair<int, std::string> match(const char* argument, const char* option)
    {
        // A writer built for each call starts with no ambiguity reported, so every case expects
        // the full warning and never the continuation line. The empty catalog source keeps the
        // texts in English.
        MessageWriter fresh(CatalogSource{}, "tool", Product::Korvun);
        int result = -1;
        std::string err =
            stderrOf([&] { result = takeOption(matchOption(argument, option, 2), argument, option, fresh); });
        return {result, err};
    }

    // One writer serves a whole test, so its memory of ambiguities carries over from one take to
    // the next.
    MessageWriter say{CatalogSource{}, "tool", Product::Korvun};
};

const std::string unknownEmpty = "Korvun tool - WARNING: Unknown option \"\" ignored\n";
std::string ambiguous(const char* option)
{
    return std::string("Korvun tool - WARNING: Ambiguous option \"-\", do you mean ") + option + " ?\n";
}

TEST_F(MatchOption, LauncherCallsTable)
{
    // Each column is the result of takeOption and its standard error. For example, "-V" takes both
    // options because it is 2 characters long, which meets the minimum, while "-VERB" against
    // "-VERSION" differs at 'B' and gives 0.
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
    std::string err = stderrOf([&] {
        auto take = [&](const char* argument, const char* option) {
            return takeOption(matchOption(argument, option, 2), argument, option, say);
        };
        EXPECT_FALSE(take("", "-VERBOSE")); // leaves the memory alone
        EXPECT_FALSE(take("-", "-VERSION"));
        EXPECT_FALSE(take("-", "-VERBOSE"));
        EXPECT_FALSE(take("", "-VERBOSE"));
        EXPECT_FALSE(take("-", "-VERBOSE"));
    });
    // Only the first ambiguity writes the full line. The later one gets the continuation line, and
    // the unknown-option warning written between them does not reset that memory.
    EXPECT_EQ(err, unknownEmpty + ambiguous("-VERSION") + "                          or do you mean -VERBOSE ?\n" +
                       unknownEmpty + "                          or do you mean -VERBOSE ?\n");
}

// The match alone writes nothing, whatever it finds: the warnings are
// written when the caller takes the match.
TEST_F(MatchOption, MinimumLengthWritesNothing)
{
    // With minimum length 4, "-VE" stops at the argument's end after 3 characters and is
    // Ambiguous. "-VER=3" stops at '=' and is Differs.
    const struct {
        const char* argument;
        int minLength;
        OptionMatch match;
    } cases[] = {
        {"-VE", 4, OptionMatch::Ambiguous}, {"-VERS", 4, OptionMatch::Matches},   {"-ver", 2, OptionMatch::Matches},
        {"", 2, OptionMatch::Unknown},      {"-VERSIONS", 2, OptionMatch::Differs}, {"-VER=3", 2, OptionMatch::Differs},
    };
    for (const auto& c : cases) {
        OptionMatch match = OptionMatch::Differs;
        EXPECT_EQ(stderrOf([&] { match = matchOption(c.argument, "-VERSION", c.minLength); }), "")
            << c.argument;
        EXPECT_EQ(match, c.match) << c.argument;
    }
}

} // namespace
