// The product identities: the short product name that opens every message
// line, and the delivery mark that selects it.
#pragma once

#include <cstddef>

enum class Product {
    Korvun, // no delivery mark
    MVQ,
    MLinux,
};
inline constexpr int productCount = 3;

struct ProductIdentity {
    const char* label; // the short product name, untranslated (context "ZEVOIdent")
    const char* mark;  // the first bytes of a delivery mark that select it, or
                       // null: no mark does
};

const ProductIdentity& productIdentity(Product product);

// The product that a delivery mark beginning with these bytes selects: the
// first whose mark they begin with, Product::Korvun for none.
Product productOfMark(const char* start, std::size_t length);

// The longest mark: the bytes of a delivery mark that can matter.
inline constexpr std::size_t longestProductMark = 4;
