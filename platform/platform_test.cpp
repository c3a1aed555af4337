#include "platform/platform.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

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

} // namespace
