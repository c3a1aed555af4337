// Windows text output (Unicode on a console), error text and the standard
// descriptors.
#include "platform/console.h"

#include "base/strings.h"

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <io.h>
#include <memory>

void platformWriteText(std::FILE* stream, const char* text)
{
    // A message may report the error of the call before it: it stays.
    DWORD lastError = GetLastError();
    int descriptor = _fileno(stream);
    HANDLE handle = descriptor >= 0 ? reinterpret_cast<HANDLE>(_get_osfhandle(descriptor)) : INVALID_HANDLE_VALUE;
    DWORD mode = 0;
    int length = 0;
    std::unique_ptr<wchar_t, ModuleFree> wide;
    // A console shows bytes in its own (OEM) code page, not in the ANSI one
    // the text is in: it gets the characters instead. Without memory for
    // them the bytes are still better than nothing.
    if (handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode)) {
        length = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
        if (length > 0)
            wide.reset(static_cast<wchar_t*>(launcherAlloc(static_cast<std::size_t>(length) * sizeof(wchar_t))));
    }
    if (!wide || MultiByteToWideChar(CP_ACP, 0, text, -1, wide.get(), length) != length) {
        std::fputs(text, stream);
        SetLastError(lastError);
        return;
    }
    // What the runtime still buffers was written before this text.
    std::fflush(stream);
    const wchar_t* next = wide.get();
    DWORD left = static_cast<DWORD>(length - 1);
    DWORD written = 0;
    while (left > 0 && WriteConsoleW(handle, next, left, &written, nullptr) && written > 0) {
        next += written;
        left -= written;
    }
    SetLastError(lastError);
}

Status platformErrorText(SystemError error, OwnedString& text)
{
    if (error.source == SystemError::Source::Runtime)
        return stringDuplicate(text, std::strerror(error.number));
    char message[512];
    DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                  static_cast<DWORD>(error.number), 0, message, sizeof message, nullptr);
    if (length == 0)
        length = static_cast<DWORD>(std::snprintf(message, sizeof message, "system error %d", error.number));
    // The system's texts end in a line break.
    while (length > 0 && (message[length - 1] == '\n' || message[length - 1] == '\r' || message[length - 1] == ' '))
        --length;
    return stringCopy(text, message, length);
}

// The C runtime keeps descriptors 0, 1 and 2 for the standard handles
// whether or not they exist, so no file the launcher opens can take them.
void platformGuardStandardDescriptors()
{
}

void platformReportBrokenPipes()
{
}
