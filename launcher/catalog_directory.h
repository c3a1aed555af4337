// Where the message catalogs lie, checked at start so that its fatal errors
// come before anything else, and the catalog helper that reads them.
#pragma once

#include "base/strings.h"

enum class CatalogPlacesEnd {
    Found,
    NoRoot,      // the installation root is unset or empty
    NoDirectory, // the catalog directory does not exist; directory names it
    NoMemory,
};

// Puts root<sep>lib<sep>locale into directory and
// root<sep>lib<sep>tools<sep>perllauncher-catalogs<suffix> into helper, one
// separator between the parts whatever root ends in, as bytes. root is the
// installation root as the environment gives it, or null. Only the
// directory is checked: the helper is looked at when a message needs it.
CatalogPlacesEnd catalogPlaces(const char* root, OwnedString& directory, OwnedString& helper);
