// Where the message catalogs lie, checked at start so that its fatal errors
// come before anything else, and the catalog helper that reads them.
#pragma once

#include "base/strings.h"

// Puts KORVUNDIR<sep>lib<sep>locale into directory and
// KORVUNDIR<sep>lib<sep>tools<sep>perllauncher-catalogs<suffix> into helper,
// one separator between the parts whatever KORVUNDIR ends in, as bytes;
// Status::NoMemory when memory ran out. Does not return when KORVUNDIR is
// unset or empty or the directory does not exist: writes an untranslated
// fatal message (with the path's own bytes) to standard error and exits with
// status 1. Only the directory is checked: the helper is looked at when a
// message needs it.
Status catalogPlaces(OwnedString& directory, OwnedString& helper);
