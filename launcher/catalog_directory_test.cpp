#include "launcher/catalog_directory.h"
#include "support/test_support.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {

class CatalogDirectory : public testing::Test {
protected:
    TempTree tree;
};

TEST_F(CatalogDirectory, RootUnsetOrEmptyIsFatal)
{
    for (const char* value : {static_cast<const char*>(nullptr), ""}) {
        EnvGuard root("KORVUNDIR", value);
        EXPECT_EXIT(catalogDirectory(), testing::ExitedWithCode(1),
                    "^Fatal Error: please setup KORVUNDIR environment variable.\n$");
    }
}

// Fixed fixture paths: a death test may run in a new process of its own.
TEST(CatalogDirectoryFatal, MissingDirectoryOrFileIsFatal)
{
    for (const char* root : {TEST_SOURCE_DIR "/fixtures/no-such-root", TEST_SOURCE_DIR "/fixtures/locale-is-a-file"}) {
        EnvGuard guard("KORVUNDIR", root);
        // The path is the one the file information gives back (with "/" on Windows).
        std::string shown = QDir::fromNativeSeparators(QString::fromLocal8Bit(root)).toStdString() + "/lib/locale";
        std::string expected = "^" + regexEscape("Fatal Error: directory doesn't exist '" + shown + "'\n") + "$";
        EXPECT_EXIT(catalogDirectory(), testing::ExitedWithCode(1), expected) << root;
    }
}

TEST_F(CatalogDirectory, RootIsUsedAsGiven)
{
    tree.makeDir("lib/locale");
    std::string withSeparator = tree.path() + sep();
    EnvGuard root("KORVUNDIR", withSeparator.c_str());
    std::string expected = tree.path() + sep() + sep() + "lib" + sep() + "locale";
    EXPECT_EQ(QDir::fromNativeSeparators(catalogDirectory()), QDir::fromNativeSeparators(QString::fromStdString(expected)));
}

} // namespace
