// The product identities: the short product names and the delivery mark
// that chooses between them.
#pragma once

// Short product name of a product variant (0, 1 or 2), untranslated
// (context "ZEVOIdent").
const char* shortProductName(int variant);
constexpr int shortProductNameCount = 3;

// Reads "delivery.mark" in the interpreter directory: a first line that
// begins with the four bytes "M+VQ" selects variant 1, anything else (no
// file included) variant 0. Returns 0, or 1 when memory ran out (the variant
// is then left as it was).
int readProductVariant(const char* interpreterDirectory, int* variant);
