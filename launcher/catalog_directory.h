// Where the message catalogs lie, checked at start so that its fatal errors
// come before anything else, and the reader of their files.
#pragma once

#include <QByteArray>

// KORVUNDIR<sep>lib<sep>locale, one separator between the parts whatever
// KORVUNDIR ends in, as bytes. Does not return when KORVUNDIR is unset or
// empty or the directory does not exist: writes an untranslated fatal
// message (with the path's own bytes) to standard error and exits with
// status 1.
QByteArray catalogDirectory();

// The whole regular file at path; false when there is none. Opening never
// blocks (a FIFO is refused).
bool readWholeFile(const char* path, QByteArray& data);
