#include "platform/helper_run.h"
#include "platform/platform.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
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

// The text reaches a stream whole, and a stream that takes nothing (one
// opened for reading) is reported, not passed over: the installer's
// "cannot write standard output" rests on it.
TEST(WriteText, SaysWhetherTheTextWasWritten)
{
    TempTree tree;
    tree.writeFile("input", "");
    const std::string written = tree / "written";
    std::FILE* out = std::fopen(written.c_str(), "wb");
    ASSERT_NE(out, nullptr);
    EXPECT_TRUE(platformWriteText(out, "caf\xc3\xa9 \xed\xa0\x80\n"));
    ASSERT_EQ(std::fclose(out), 0);
    std::ifstream back(written, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(back), {}), "caf\xc3\xa9 \xed\xa0\x80\n");
    std::FILE* in = std::fopen((tree / "input").c_str(), "rb");
    ASSERT_NE(in, nullptr);
    EXPECT_FALSE(platformWriteText(in, "x"));
    std::fclose(in);
}

// A relative path is taken against the current directory, an absolute one
// stays as it is.
TEST(FullPath, RelativeAgainstTheCurrentDirectory)
{
    TempTree tree;
    tree.makeDir("cwd");
    CwdGuard inside(tree / "cwd");
    const std::string cwd = std::filesystem::current_path().u8string();
    const std::string sep(1, platformDirSeparator());
    const struct {
        std::string given;
        std::string full;
    } cases[] = {
        {"suite", cwd + sep + "suite"},
        {"a" + sep + "b", cwd + sep + "a" + sep + "b"},
        {tree / "x", tree / "x"},
    };
    for (const auto& c : cases) {
        OwnedString full;
        ASSERT_EQ(platformFullPath(c.given.c_str(), full), Status::Ok) << c.given;
        ASSERT_TRUE(full) << c.given;
        EXPECT_EQ(full.get(), c.full) << c.given;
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
