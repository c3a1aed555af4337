// Where the message catalogs lie, checked at start so that its fatal errors
// come before anything else.
#pragma once

#include <QString>

// KORVUNDIR<sep>lib<sep>locale. Does not return when KORVUNDIR is unset or
// empty or the directory does not exist: writes an untranslated fatal
// message to standard error and exits with status 1.
QString catalogDirectory();
