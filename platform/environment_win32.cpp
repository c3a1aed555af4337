// The process environment on Windows, read and written wide: the C
// runtime's 8-bit copy is in the ANSI code page, and its wide copy may be
// made from that one, so values are read from the system's own.
#include "platform/environment.h"

#include "platform/wide_text.h"

#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <initializer_list>

Status platformPutEnv(OwnedString entry)
{
    WideString wide = wideFromText(entry.get());
    if (!wide)
        return Status::NoMemory;
    // The runtime's own copies (8-bit and wide) and the system's, which a
    // child started without an environment of its own takes. The runtime
    // may keep the entry itself, so it is never released.
    return _wputenv(wide.release()) == 0 ? Status::Ok : Status::NoEnvironmentSpace;
}

Status platformGetEnv(const char* name, OwnedString& storage, const char*& value)
{
    value = nullptr;
    storage.reset();
    // The launcher's names are short and ASCII: no heap for them, and most
    // values fit the stack as well.
    wchar_t wideName[64];
    const std::size_t nameLength = std::strlen(name);
    if (nameLength >= sizeof wideName / sizeof wideName[0])
        return Status::NoMemory;
    for (std::size_t i = 0; i <= nameLength; ++i)
        wideName[i] = static_cast<unsigned char>(name[i]);
    wchar_t local[1024];
    const DWORD localSize = sizeof local / sizeof local[0];
    DWORD length = GetEnvironmentVariableW(wideName, local, localSize);
    if (length == 0 && GetLastError() == ERROR_ENVVAR_NOT_FOUND)
        return Status::Ok;
    const wchar_t* found = local;
    WideString grown;
    // The value may change size between two calls only if another thread
    // writes it; the launcher has none.
    if (length >= localSize) {
        grown.reset(static_cast<wchar_t*>(launcherAlloc(length * sizeof(wchar_t))));
        if (!grown)
            return Status::NoMemory;
        DWORD size = length;
        length = GetEnvironmentVariableW(wideName, grown.get(), size);
        if (length >= size)
            return Status::Ok;
        found = grown.get();
    }
    if (textFromWide(found, storage, static_cast<std::ptrdiff_t>(length)) != Status::Ok)
        return Status::NoMemory;
    value = storage.get();
    return Status::Ok;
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
