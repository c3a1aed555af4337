#include "platform/platform.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace {

TEST(RegularFile, OnlyExistingRegularFiles)
{
    TempTree tree;
    tree.writeFile("file", "x");
    tree.makeDir("dir");
    EXPECT_TRUE(platformIsRegularFile((tree / "file").c_str()));
    EXPECT_FALSE(platformIsRegularFile((tree / "dir").c_str()));
    EXPECT_FALSE(platformIsRegularFile((tree / "missing").c_str()));
    EXPECT_FALSE(platformIsRegularFile(""));
}

// A C runtime number is named by the runtime's text, a system number by the
// system's (on POSIX the two are one), each without a line break.
TEST(ErrorText, EachNumberingByItsOwnText)
{
    const bool windows = platformExecutableSuffix()[0] != '\0';
    OwnedString runtime, system;
    ASSERT_EQ(platformErrorText(SystemError::runtime(EBADF), runtime), Status::Ok);
    ASSERT_EQ(platformErrorText(SystemError::system(EBADF), system), Status::Ok);
    EXPECT_STREQ(runtime.get(), std::strerror(EBADF));
    EXPECT_EQ(std::string(system.get()) == std::strerror(EBADF), !windows) << system.get();
    for (const char* text : {runtime.get(), system.get()}) {
        ASSERT_NE(text[0], '\0');
        EXPECT_EQ(std::strpbrk(text, "\r\n"), nullptr) << text;
    }
}

} // namespace
