// Path services that the launch plan and discovery share.
#pragma once

#include "base/alloc.h"
#include "base/status.h"

// Separator-converted path ("/" becomes the platform separator) in its short
// form when the platform gives one, as a new heap string.
Status convertSeparatorsAndShorten(const char* path, OwnedString& converted);
