/*
 * Tests the catalog places against a temporary tree: the root must be set and not empty, the
 * catalog directory must exist as a directory, and both the directory and the helper path get one
 * separator between parts whatever the root ends in.
 */
#include "launcher/catalog_directory.h"
#include "platform/platform.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

namespace {

// Returns the composed directory, or the empty string when none was made, after expecting the
// places to be found.
std::string catalogDirectoryOf(const char* root)
{
    OwnedString directory, helper;
    EXPECT_EQ(catalogPlaces(root, directory, helper), CatalogPlacesEnd::Found);
    return directory ? directory.get() : "";
}

// Same as the directory helper, but returns the composed helper path.
std::string catalogHelperOf(const char* root)
{
    OwnedString directory, helper;
    EXPECT_EQ(catalogPlaces(root, directory, helper), CatalogPlacesEnd::Found);
    return helper ? helper.get() : "";
}

class CatalogDirectory : public testing::Test {
protected:
    TempTree tree;
};

TEST_F(CatalogDirectory, RootUnsetOrEmpty)
{
    for (const char* root : {static_cast<const char*>(nullptr), ""}) {
        OwnedString directory, helper;
        EXPECT_EQ(catalogPlaces(root, directory, helper), CatalogPlacesEnd::NoRoot);
    }
}

TEST_F(CatalogDirectory, MissingDirectoryOrFileIsNamed)
{
    // A regular file where the catalog directory should be fails the directory check just as a
    // missing root does.
    tree.writeFile("file-root/lib/locale", "");
    for (const std::string& root : {tree / "no-such-root", tree / "file-root"}) {
        OwnedString directory, helper;
        EXPECT_EQ(catalogPlaces(root.c_str(), directory, helper), CatalogPlacesEnd::NoDirectory) << root;
        // The path as composed, byte for byte, for the message.
        ASSERT_TRUE(directory) << root;
        EXPECT_EQ(std::string(directory.get()), root + sep() + "lib" + sep() + "locale");
    }
}

// One separator between the parts, whatever KORVUNDIR ends in; the helper
// need not exist yet.
TEST_F(CatalogDirectory, RootWithTrailingSeparators)
{
    tree.makeDir("lib/locale");
    // Both expected paths use single separators; the three given roots below differ only in their
    // trailing separators.
    std::string expected = tree.path() + sep() + "lib" + sep() + "locale";
    std::string helper = tree.path() + sep() + "lib" + sep() + "tools" + sep() + "perllauncher-catalogs" +
                         platformExecutableSuffix();
    for (const std::string& given : {tree.path(), tree.path() + sep(), tree.path() + sep() + sep()}) {
        EXPECT_EQ(catalogDirectoryOf(given.c_str()), expected) << given;
        EXPECT_EQ(catalogHelperOf(given.c_str()), helper) << given;
    }
}

} // namespace
