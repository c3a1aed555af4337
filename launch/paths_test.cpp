#include "launch/paths.h"
#include "platform/platform.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ShortPath, ConvertsSeparatorsOnly)
{
    // Neither path exists, so there is no short form to give.
    OwnedString converted;
    ASSERT_EQ(shortPathConversion("C:/no such/dir\\x", converted), Status::Ok);
    std::string expected = "C:/no such/dir\\x";
    for (char& c : expected)
        if (c == '/')
            c = platformDirSeparator();
    EXPECT_EQ(std::string(converted.get()), expected);
}

} // namespace
