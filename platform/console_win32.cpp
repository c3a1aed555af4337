// Windows text output (Unicode on a console, UTF-8 elsewhere), error text
// and the standard descriptors.
#include "platform/console.h"

#include "base/strings.h"
#include "platform/wide_text.h"

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <io.h>
#include <memory>

namespace {

// The C runtime writes an unbuffered stream (standard error, or a stream on
// a character device) a byte at a time: a system call for every character,
// and under Wine a console query for each as well. The text goes out in one
// write instead, after what the stream still holds, with the runtime's own
// line-end translation. Where that write fails, the stream writes the rest,
// so that its error indicator tells as before.
bool writeWhole(std::FILE* stream, const char* text)
{
    std::fflush(stream);
    const int descriptor = _fileno(stream);
    std::size_t left = std::strlen(text);
    while (descriptor >= 0 && left > 0) {
        const unsigned part = left < (1u << 30) ? static_cast<unsigned>(left) : (1u << 30);
        // The count is of the text's bytes, line ends not expanded; one
        // above the part (the CRs added counted too) still means all of it.
        const int written = _write(descriptor, text, part);
        if (written <= 0)
            break;
        const unsigned done = static_cast<unsigned>(written) < part ? static_cast<unsigned>(written) : part;
        text += done;
        left -= done;
    }
    return left == 0 || std::fputs(text, stream) != EOF;
}

} // namespace

bool platformWriteText(std::FILE* stream, const char* text)
{
    // A message may report the error of the call before it: it stays.
    DWORD lastError = GetLastError();
    int descriptor = _fileno(stream);
    HANDLE handle = descriptor >= 0 ? reinterpret_cast<HANDLE>(_get_osfhandle(descriptor)) : INVALID_HANDLE_VALUE;
    DWORD mode = 0;
    std::size_t length = 0;
    WideString wide;
    // A console shows bytes in its own (OEM) code page: it gets the
    // characters instead. Without memory for them the bytes are still
    // better than nothing.
    if (handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode))
        wide = wideFromText(text, &length);
    if (!wide) {
        bool written = writeWhole(stream, text);
        SetLastError(lastError);
        return written;
    }
    // What the runtime still buffers was written before this text.
    std::fflush(stream);
    const wchar_t* next = wide.get();
    DWORD left = static_cast<DWORD>(length);
    DWORD written = 0;
    while (left > 0 && WriteConsoleW(handle, next, left, &written, nullptr) && written > 0) {
        next += written;
        left -= written;
    }
    SetLastError(lastError);
    return left == 0;
}

Status platformErrorText(SystemError error, OwnedString& text)
{
    if (error.source == SystemError::Source::Runtime)
        return stringDuplicate(text, std::strerror(error.number));
    wchar_t message[512];
    DWORD length = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                  static_cast<DWORD>(error.number), 0, message, sizeof message / sizeof message[0],
                                  nullptr);
    if (length == 0) {
        char number[32];
        std::snprintf(number, sizeof number, "system error %d", error.number);
        return stringDuplicate(text, number);
    }
    // The system's texts end in a line break.
    while (length > 0 && (message[length - 1] == L'\n' || message[length - 1] == L'\r' || message[length - 1] == L' '))
        --length;
    return textFromWide(message, text, static_cast<std::ptrdiff_t>(length));
}

// The C runtime keeps descriptors 0, 1 and 2 for the standard handles
// whether or not they exist, so no file the launcher opens can take them.
void platformGuardStandardDescriptors()
{
}

void platformReportBrokenPipes()
{
}
