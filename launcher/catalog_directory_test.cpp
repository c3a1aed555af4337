#include "launcher/catalog_directory.h"
#include "platform/platform.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

namespace {

std::string catalogDirectoryOf()
{
    OwnedString directory, helper;
    EXPECT_EQ(catalogPlaces(directory, helper), Status::Ok);
    return directory ? directory.get() : "";
}

std::string catalogHelperOf()
{
    OwnedString directory, helper;
    EXPECT_EQ(catalogPlaces(directory, helper), Status::Ok);
    return helper ? helper.get() : "";
}

class CatalogDirectory : public testing::Test {
protected:
    TempTree tree;
};

TEST_F(CatalogDirectory, RootUnsetOrEmptyIsFatal)
{
    for (const char* value : {static_cast<const char*>(nullptr), ""}) {
        EnvGuard root("KORVUNDIR", value);
        EXPECT_EXIT(catalogDirectoryOf(), testing::ExitedWithCode(1),
                    "^Fatal Error: please setup KORVUNDIR environment variable.\n$");
    }
}

// Fixed fixture paths: a death test may run in a new process of its own.
TEST(CatalogDirectoryFatal, MissingDirectoryOrFileIsFatal)
{
    for (const char* root : {TEST_SOURCE_DIR "/fixtures/no-such-root", TEST_SOURCE_DIR "/fixtures/locale-is-a-file"}) {
        EnvGuard guard("KORVUNDIR", root);
        // The path as composed, byte for byte.
        std::string shown = std::string(root) + sep() + "lib" + sep() + "locale";
        std::string expected = "^" + regexEscape("Fatal Error: directory doesn't exist '" + shown + "'\n") + "$";
        EXPECT_EXIT(catalogDirectoryOf(), testing::ExitedWithCode(1), expected) << root;
    }
}

// One separator between the parts, whatever KORVUNDIR ends in; the helper
// need not exist yet.
TEST_F(CatalogDirectory, RootWithTrailingSeparators)
{
    tree.makeDir("lib/locale");
    std::string expected = tree.path() + sep() + "lib" + sep() + "locale";
    std::string helper = tree.path() + sep() + "lib" + sep() + "tools" + sep() + "perllauncher-catalogs" +
                         platformExecutableSuffix();
    for (const std::string& given : {tree.path(), tree.path() + sep(), tree.path() + sep() + sep()}) {
        EnvGuard root("KORVUNDIR", given.c_str());
        EXPECT_EQ(catalogDirectoryOf(), expected) << given;
        EXPECT_EQ(catalogHelperOf(), helper) << given;
    }
}

} // namespace
