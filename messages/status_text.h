// The messages of the launcher's statuses.
#pragma once

#include "base/status.h"

// The untranslated message of a status (context "Message"): 1 to 10 and
// NoProgramName have their own, every other status the fallback text (the system error's
// message is the system's text, which the error line puts in).
const char* statusMessage(Status status);

// The message table by its own numbers, 1 to 10, and the fallback text for
// every other number; the catalog request lists the whole table.
const char* statusMessageText(int number);
