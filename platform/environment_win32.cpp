// The C runtime's environment on Windows.
#include "platform/environment.h"

#include <cstdlib>
#include <initializer_list>

int platformPutEnv(OwnedString entry)
{
    // The runtime may keep the entry itself in its environment, so it is
    // never released.
    return _putenv(entry.release());
}

const char* platformMessageLocaleVariable()
{
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value && *value)
            return value;
    }
    return nullptr;
}
