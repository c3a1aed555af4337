/*
 * Tests how the delivery mark file in a directory picks the product. Each case writes the mark in
 * a fresh tree and checks the product that is read. A missing mark, or a directory in its place,
 * gives the default product. Allocation failures leave the product as it was.
 */
#include "launcher/delivery_mark.h"
#include "support/sweep.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

namespace {

struct MarkCase {
    const char* what;
    std::string content;
    Product product;
};

TEST(Product, DeliveryMarkContents)
{
    // Only the start of the first line decides: the exact letter case, no leading bytes and all
    // four characters are needed. Whatever follows the mark, a NUL or megabytes of text included,
    // is ignored.
    const MarkCase cases[] = {
        {"first line M+VQ", "M+VQ\n", Product::MVQ},
        {"M+VQ without line feed", "M+VQ", Product::MVQ},
        {"M+VQ followed by text", "M+VQ Studio 8.2\nsecond\n", Product::MVQ},
        {"lower case", "m+vq\n", Product::Korvun},
        {"leading blank", " M+VQ\n", Product::Korvun},
        {"three bytes only", "M+V\n", Product::Korvun},
        {"empty first line", "\nM+VQ\n", Product::Korvun},
        {"byte-order mark", "\xEF\xBB\xBFM+VQ\n", Product::Korvun},
        {"empty file", "", Product::Korvun},
        {"binary with NUL", std::string("\0M+VQ\x01\xff", 7), Product::Korvun},
        {"NUL after the mark", std::string("M+VQ\0\xff", 6), Product::MVQ},
        {"several MB line with the mark", "M+VQ" + std::string(5 << 20, 'x'), Product::MVQ},
        {"several MB line without it", std::string(5 << 20, 'x') + "M+VQ", Product::Korvun},
    };
    for (const MarkCase& c : cases) {
        TempTree tree;
        tree.writeFile("delivery.mark", c.content);
        // The product starts at a value that no case yields, so a product left unchanged fails the
        // check.
        Product product = Product::MLinux;
        EXPECT_EQ(readProduct(tree.path().c_str(), product), Status::Ok) << c.what;
        EXPECT_EQ(product, c.product) << c.what;
    }
}

TEST(Product, MissingOrDirectoryMarkGivesKorvun)
{
    TempTree tree;
    // Starting at the marked product shows that the default is written, not merely kept.
    Product product = Product::MVQ;
    EXPECT_EQ(readProduct(tree.path().c_str(), product), Status::Ok);
    EXPECT_EQ(product, Product::Korvun);
    tree.makeDir("delivery.mark");
    product = Product::MVQ;
    EXPECT_EQ(readProduct(tree.path().c_str(), product), Status::Ok);
    EXPECT_EQ(product, Product::Korvun);
    product = Product::MVQ;
    // An interpreter directory that does not exist is no error either.
    EXPECT_EQ(readProduct((tree / "no such dir").c_str(), product), Status::Ok);
    EXPECT_EQ(product, Product::Korvun);
}

TEST(Product, NoMemoryLeavesProductUnchanged)
{
    TempTree tree;
    tree.writeFile("delivery.mark", "M+VQ\n");
    sweepAllocationFailures([&] {
        Product product = Product::MLinux;
        Status status = readProduct(tree.path().c_str(), product);
        // Under the sweep, the product changes only when the status is Ok.
        EXPECT_EQ(product, status == Status::Ok ? Product::MVQ : Product::MLinux);
        return status;
    });
}

} // namespace
