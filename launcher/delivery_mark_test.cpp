#include "launcher/delivery_mark.h"
#include "support/sweep.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

namespace {

struct MarkCase {
    const char* what;
    std::string content;
    int variant;
};

TEST(ProductVariant, DeliveryMarkContents)
{
    const MarkCase cases[] = {
        {"first line M+VQ", "M+VQ\n", 1},
        {"M+VQ without line feed", "M+VQ", 1},
        {"M+VQ followed by text", "M+VQ Studio 8.2\nsecond\n", 1},
        {"lower case", "m+vq\n", 0},
        {"leading blank", " M+VQ\n", 0},
        {"three bytes only", "M+V\n", 0},
        {"empty first line", "\nM+VQ\n", 0},
        {"byte-order mark", "\xEF\xBB\xBFM+VQ\n", 0},
        {"empty file", "", 0},
        {"binary with NUL", std::string("\0M+VQ\x01\xff", 7), 0},
        {"NUL after the mark", std::string("M+VQ\0\xff", 6), 1},
        {"several MB line with the mark", "M+VQ" + std::string(5 << 20, 'x'), 1},
        {"several MB line without it", std::string(5 << 20, 'x') + "M+VQ", 0},
    };
    for (const MarkCase& c : cases) {
        TempTree tree;
        tree.writeFile("delivery.mark", c.content);
        int variant = -1;
        EXPECT_EQ(readProductVariant(tree.path().c_str(), variant), Status::Ok) << c.what;
        EXPECT_EQ(variant, c.variant) << c.what;
    }
}

TEST(ProductVariant, MissingOrDirectoryMarkGivesVariantZero)
{
    TempTree tree;
    int variant = 1;
    EXPECT_EQ(readProductVariant(tree.path().c_str(), variant), Status::Ok);
    EXPECT_EQ(variant, 0);
    tree.makeDir("delivery.mark");
    variant = 1;
    EXPECT_EQ(readProductVariant(tree.path().c_str(), variant), Status::Ok);
    EXPECT_EQ(variant, 0);
    variant = 1;
    EXPECT_EQ(readProductVariant((tree / "no such dir").c_str(), variant), Status::Ok);
    EXPECT_EQ(variant, 0);
}

TEST(ProductVariant, NoMemoryLeavesVariantUnchanged)
{
    TempTree tree;
    tree.writeFile("delivery.mark", "M+VQ\n");
    sweepAllocationFailures([&] {
        int variant = 7;
        Status status = readProductVariant(tree.path().c_str(), variant);
        EXPECT_EQ(variant, status == Status::Ok ? 1 : 7);
        return status;
    });
}

} // namespace
