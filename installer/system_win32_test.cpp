// The installer's Windows names: text that spells no wide string is refused
// with an error, and a name the system lists comes back to its own file.
#include "installer/system.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

const std::string replacement = "\xef\xbf\xbd"; // U+FFFD: "\xff" read loosely
const std::string notText = "\xff";

std::string contentOf(const std::string& path)
{
    std::ifstream in(std::filesystem::u8path(path), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Every operation on a name that is not WTF-8 fails with the conversion's
// error; none reaches the file U+FFFD, which a loose conversion would name.
TEST(WindowsNames, TextThatSpellsNoNameIsAnError)
{
    TempTree tree;
    tree.writeFile(replacement + "/" + replacement, "kept");
    constexpr int notConverted = ERROR_NO_UNICODE_TRANSLATION;

    Directory refused;
    EXPECT_EQ(openDirectory(tree / notText, refused).code, notConverted);
    EXPECT_FALSE(refused);
    Directory root;
    ASSERT_FALSE(openDirectory(tree.path(), root));
    EXPECT_EQ(openSubdirectory(root, notText, true, refused).code, notConverted);
    EXPECT_FALSE(refused);

    Directory directory;
    ASSERT_FALSE(openSubdirectory(root, replacement, true, directory));
    EXPECT_EQ(entryKind(directory, notText, false), EntryKind::Other);
    std::string bytes;
    unsigned mode = 0;
    FsError error;
    EXPECT_EQ(readRegularFile(directory, notText, false, 100, bytes, mode, error), ReadEnd::Failed);
    EXPECT_EQ(error.code, notConverted);
    std::string setAside;
    EXPECT_EQ(removeEntry(directory, notText, setAside).code, notConverted);
    std::string scratch;
    ASSERT_FALSE(writeScratchFile(directory, "new", 0644, scratch));
    EXPECT_EQ(replaceEntry(directory, scratch, notText, setAside).code, notConverted);
    DirectoryLock lock;
    EXPECT_EQ(lockDirectory(directory, notText, 0, [] {}, lock, error), LockEnd::Failed);
    EXPECT_EQ(error.code, notConverted);
    EXPECT_NE(nameKey(notText), nameKey(replacement));

    EXPECT_EQ(contentOf(tree / (replacement + "/" + replacement)), "kept");
    std::vector<Entry> entries;
    ASSERT_FALSE(listDirectory(directory, entries));
    ASSERT_EQ(entries.size(), 1u) << "a scratch file was left behind";
    EXPECT_EQ(entries[0].name, replacement);
}

// A file name with a lone surrogate is listed as WTF-8, and that name opens
// the same file again.
TEST(WindowsNames, ALoneSurrogateComesBackToItsFile)
{
    TempTree tree;
    const std::wstring wide = std::filesystem::u8path(tree.path()).wstring() + L"\\a\xD800" L"b.pl";
    HANDLE file = CreateFileW(wide.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    // Wine keeps its files on a POSIX file system, whose UTF-8 names hold
    // no lone surrogate.
    if (file == INVALID_HANDLE_VALUE)
        GTEST_SKIP() << "this file system takes no lone surrogate in a name (error " << GetLastError() << ")";
    DWORD written = 0;
    ASSERT_TRUE(WriteFile(file, "lone", 4, &written, nullptr));
    CloseHandle(file);

    Directory directory;
    ASSERT_FALSE(openDirectory(tree.path(), directory));
    std::vector<Entry> entries;
    ASSERT_FALSE(listDirectory(directory, entries));
    const std::string name = "a\xed\xa0\x80" "b.pl";
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].name, name);
    EXPECT_EQ(entryKind(directory, name, false), EntryKind::Regular);
    std::string bytes;
    unsigned mode = 0;
    FsError error;
    EXPECT_EQ(readRegularFile(directory, name, false, 100, bytes, mode, error), ReadEnd::Read);
    EXPECT_EQ(bytes, "lone");
    EXPECT_EQ(nameKey(name), "A\xed\xa0\x80" "B.PL");
}

} // namespace
