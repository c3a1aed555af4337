// Where the message catalogs lie, checked at start so that its fatal errors
// come before anything else, and the reader of their files.
#pragma once

#include "base/strings.h"

#include <QByteArray>

// Puts KORVUNDIR<sep>lib<sep>locale into the slot, one separator between the
// parts whatever KORVUNDIR ends in, as bytes; Status::NoMemory when memory ran
// out. Does not return when KORVUNDIR is unset or empty or the directory does
// not exist: writes an untranslated fatal message (with the path's own bytes)
// to standard error and exits with status 1.
Status catalogDirectory(OwnedString& directory);

// The whole regular file at path; false when there is none. Opening never
// blocks (a FIFO is refused).
bool readWholeFile(const char* path, QByteArray& data);
