// The C runtime's environment on Windows.
#include "platform/environment.h"

#include <cstdlib>

int platformPutEnv(OwnedString entry)
{
    // The runtime may keep the entry itself in its environment, so it is
    // never released.
    return _putenv(entry.release());
}
