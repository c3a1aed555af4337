// The POSIX environment, through setenv.
#include "platform/environment.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

Status platformPutEnv(OwnedString entry)
{
    // setenv keeps its own copy, so the entry is released here and nothing
    // the environment drops later is lost.
    char* equals = std::strchr(entry.get(), '=');
    if (!equals) {
        errno = EINVAL;
        return Status::NoEnvironmentSpace;
    }
    *equals = '\0';
    return setenv(entry.get(), equals + 1, 1) == 0 ? Status::Ok : Status::NoEnvironmentSpace;
}

Status platformGetEnv(const char* name, OwnedString&, const char*& value)
{
    value = std::getenv(name);
    return Status::Ok;
}

const char* platformMessageLocaleVariable()
{
    return nullptr;
}
