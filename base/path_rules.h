// How the platform writes paths, for the path composition of the base layer.
#pragma once

#include <cstddef>

struct PathRules {
    char separator;                              // written between parts
    bool (*isSeparator)(char c);                 // read as separating parts
    std::size_t (*rootLength)(const char* path); // "/", "C:\": never cut
};
