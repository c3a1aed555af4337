/*
 * Maps each Product to its untranslated short name and optional delivery mark, and picks a product
 * from the leading bytes of a mark; a compile-time check keeps every mark within
 * longestProductMark.
 */
#include "messages/products.h"

#include "messages/translatable.h"

#include <cstring>

namespace {

// Indexed by Product. M+Linux has a label in the catalogs, but no delivery
// mark selects it.
constexpr ProductIdentity identities[productCount] = {
    {LAUNCHER_TEXT("ZEVOIdent", "Korvun"), nullptr},
    {LAUNCHER_TEXT("ZEVOIdent", "M+VQ"), "M+VQ"},
    {LAUNCHER_TEXT("ZEVOIdent", "M+Linux"), nullptr},
};

constexpr bool marksFit()
{
    for (const ProductIdentity& identity : identities) {
        std::size_t length = 0;
        // A null mark counts as length 0, so a product without a mark always passes.
        while (identity.mark && identity.mark[length])
            ++length;
        if (length > longestProductMark)
            return false;
    }
    return true;
}
static_assert(marksFit(), "longestProductMark covers every mark");

} // namespace

const ProductIdentity& productIdentity(Product product)
{
    return identities[static_cast<int>(product)];
}

Product productOfMark(const char* start, std::size_t length)
{
    for (int i = 0; i < productCount; ++i) {
        const char* mark = identities[i].mark;
        // Only a whole mark matches: "M+VQ7" with length 5 begins with the 4-byte "M+VQ" and gives
        // MVQ, while "M+V" with length 3 is too short and falls through to Korvun.
        if (mark && length >= std::strlen(mark) && std::memcmp(start, mark, std::strlen(mark)) == 0)
            return static_cast<Product>(i);
    }
    return Product::Korvun;
}
