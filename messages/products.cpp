#include "messages/products.h"

#include "messages/translatable.h"

namespace {

const char* const shortProductNames[shortProductNameCount] = {
    LAUNCHER_TEXT("ZEVOIdent", "Korvun"),
    LAUNCHER_TEXT("ZEVOIdent", "M+VQ"),
    LAUNCHER_TEXT("ZEVOIdent", "M+Linux"),
};

} // namespace

const char* shortProductName(int variant)
{
    return shortProductNames[variant];
}
