// The conversion of a wide command line into a code page, as the process's
// own is converted (Windows only; the tests give it a code page the system
// cannot convert into).
#pragma once

#include "base/alloc.h"
#include "base/status.h"

// The wide line converted whole into codePage: a character the code page
// lacks becomes "?", never a look-alike. Status::NoMemory when memory ran
// out; Status::SystemError, with the system's error number in error, when
// the system cannot convert it.
Status narrowCommandLine(const wchar_t* wide, unsigned codePage, OwnedString& line, SystemError& error);
