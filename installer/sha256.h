// SHA-256 (FIPS 180-4): what the record keeps of each copy it made, so that
// a copy changed since (signed, patched) is told from one still as made.
#pragma once

#include <string>

// The digest of bytes as 64 lowercase hexadecimal digits.
std::string sha256Hex(const std::string& bytes);
