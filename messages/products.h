// The product identities: the short product names of the identity label.
#pragma once

// Short product name of a product variant (0, 1 or 2), untranslated
// (context "ZEVOIdent").
const char* shortProductName(int variant);
constexpr int shortProductNameCount = 3;
