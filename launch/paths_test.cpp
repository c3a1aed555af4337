#include "launch/paths.h"
#include "platform/platform.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A path that does not exist has no short form: only its slashes become
// the platform's separator, and a backslash stays as it is.
TEST(ShortPath, ConvertsSeparatorsOnly)
{
    OwnedString converted;
    ASSERT_EQ(convertSeparatorsAndShorten("C:/no such/dir\\x", converted), Status::Ok);
    const bool windows = platformDirSeparator() == '\\';
    EXPECT_STREQ(converted.get(), windows ? "C:\\no such\\dir\\x" : "C:/no such/dir\\x");
}

} // namespace
