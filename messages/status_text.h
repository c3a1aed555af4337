// The messages of the launcher's statuses.
#pragma once

#include "base/status.h"

// The untranslated message of a status (context "Message"): 1 to 10 have
// their own, every other status the fallback text.
const char* statusMessage(Status status);
