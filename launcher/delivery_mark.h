// The delivery mark that chooses the product identity.
#pragma once

#include "base/status.h"

// Reads "delivery.mark" in the interpreter directory: a first line that
// begins with the four bytes "M+VQ" selects variant 1, anything else (no
// file included) variant 0. On Status::NoMemory the variant is left as it was.
Status readProductVariant(const char* interpreterDirectory, int& variant);
