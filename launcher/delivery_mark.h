// The delivery mark that chooses the product identity.
#pragma once

#include "base/status.h"
#include "messages/products.h"

// Reads the delivery mark in the interpreter directory: a first line that
// begins with a product's mark ("M+VQ") selects that product, anything else
// (no file included) Product::Korvun. On Status::NoMemory the product is
// left as it was.
Status readProduct(const char* interpreterDirectory, Product& product);
