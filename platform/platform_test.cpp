#include "platform/helper_run.h"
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

// Only a regular file is read, and only a read that succeeds gives its start:
// /proc/self/mem (Linux) is a regular file whose first page is never mapped,
// so that reading it fails at once.
TEST(ReadFileStart, ARegularFileReadWithoutFailure)
{
    TempTree tree;
    tree.writeFile("file", "abcdef");
    tree.makeDir("dir");
    char buffer[4];
    EXPECT_EQ(platformReadFileStart((tree / "file").c_str(), buffer, sizeof buffer), 4);
    EXPECT_EQ(std::string(buffer, sizeof buffer), "abcd");
    for (const std::string& path : {tree / "dir", tree / "missing"})
        EXPECT_EQ(platformReadFileStart(path.c_str(), buffer, sizeof buffer), -1) << path;
    if (platformExecutableSuffix()[0] != '\0')
        return;
    ASSERT_TRUE(platformIsRegularFile("/proc/self/mem"));
    EXPECT_EQ(platformReadFileStart("/proc/self/mem", buffer, sizeof buffer), -1);
}

// A helper that the system will not start comes back with the system's
// reason (the POSIX numbers are checked; Windows gives its own).
TEST(AskHelper, AProgramThatCannotBeStartedSaysWhy)
{
    TempTree tree;
    tree.makeDir("dir");
    tree.writeFile("plain", "not executable");
    const struct {
        std::string program;
        int error;
    } cases[] = {{tree / "missing", ENOENT}, {tree / "dir", EACCES}, {tree / "plain", EACCES}};
    const bool posix = platformExecutableSuffix()[0] == '\0';
    for (const auto& c : cases) {
        OwnedString answer;
        std::size_t answerSize = 0;
        int startError = 0;
        EXPECT_EQ(platformAskHelper(c.program.c_str(), "?", 1, HelperLimits{4096, 30000}, answer, answerSize, startError),
                  HelperEnd::NotStarted)
            << c.program;
        if (posix)
            EXPECT_EQ(startError, c.error) << c.program;
        else
            EXPECT_NE(startError, 0) << c.program;
    }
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

// Windows takes the messages' language from LC_ALL, LC_MESSAGES and LANG,
// the first one set and not empty; POSIX leaves them to the system locale.
TEST(MessageLocale, GettextOrderOnWindowsOnly)
{
    const bool windows = platformExecutableSuffix()[0] != '\0';
    const struct {
        const char* all;
        const char* messages;
        const char* lang;
        const char* chosen; // on Windows
    } cases[] = {
        {nullptr, nullptr, nullptr, nullptr},
        {"", "", "", nullptr},
        {nullptr, nullptr, "de_DE.UTF-8", "de_DE.UTF-8"},
        {nullptr, "C", "de_DE.UTF-8", "C"},
        {"", "C", "de_DE.UTF-8", "C"},
        {"en_US", "de_DE", "de_DE", "en_US"},
        {nullptr, "", "POSIX", "POSIX"},
    };
    for (const auto& c : cases) {
        EnvGuard all("LC_ALL", c.all);
        EnvGuard messages("LC_MESSAGES", c.messages);
        EnvGuard lang("LANG", c.lang);
        const char* chosen = platformMessageLocaleVariable();
        const char* expected = windows ? c.chosen : nullptr;
        EXPECT_STREQ(chosen, expected) << (c.all ? c.all : "-") << " " << (c.messages ? c.messages : "-") << " "
                                       << (c.lang ? c.lang : "-");
    }
}

} // namespace
