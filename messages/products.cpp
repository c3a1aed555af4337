#include "messages/products.h"

#include <QtGlobal>

namespace {

const char* const shortProductNames[shortProductNameCount] = {
    QT_TRANSLATE_NOOP("ZEVOIdent", "Korvun"),
    QT_TRANSLATE_NOOP("ZEVOIdent", "M+VQ"),
    QT_TRANSLATE_NOOP("ZEVOIdent", "M+Linux"),
};

} // namespace

const char* shortProductName(int variant)
{
    return shortProductNames[variant];
}
