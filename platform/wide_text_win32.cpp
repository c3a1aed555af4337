/*
 * Converts between the program's WTF-8 text and the system's wide strings, and gives wide paths a
 * form the file functions take at any length. Each conversion calls utf16FromWtf8 or wtf8FromUtf16
 * twice: first with a null output to count, then into a buffer from launcherAlloc sized for the
 * count plus a NUL. WidePath keeps a path below MAX_PATH in its own array and hands a longer one
 * to widePrefixedFullPath.
 */
#include "platform/wide_text.h"

#include "platform/wtf8.h"

#include <windows.h>

#include <cstring>
#include <cwchar>

WideString wideFromText(const char* text, std::size_t* length)
{
    const std::size_t size = std::strlen(text);
    // The counting pass writes nothing; its count sizes the buffer, one unit more for the NUL.
    const std::size_t units = utf16FromWtf8(text, size, static_cast<wchar_t*>(nullptr));
    WideString wide(static_cast<wchar_t*>(launcherAlloc((units + 1) * sizeof(wchar_t))));
    if (!wide)
        return nullptr;
    utf16FromWtf8(text, size, wide.get());
    wide.get()[units] = L'\0';
    if (length)
        *length = units;
    return wide;
}

WideEnd wideFromTextStrict(const char* text, std::size_t size, WideString& wide, std::size_t* units)
{
    // Cleared first, so every end but Converted leaves wide null.
    wide.reset();
    if (!wtf8IsWellFormed(text, size))
        return WideEnd::NotText;
    const std::size_t count = utf16FromWtf8(text, size, static_cast<wchar_t*>(nullptr));
    wide.reset(static_cast<wchar_t*>(launcherAlloc((count + 1) * sizeof(wchar_t))));
    if (!wide)
        return WideEnd::NoMemory;
    utf16FromWtf8(text, size, wide.get());
    wide.get()[count] = L'\0';
    if (units)
        *units = count;
    return WideEnd::Converted;
}

Status textFromWide(const wchar_t* wide, OwnedString& text, std::ptrdiff_t count)
{
    const std::size_t units = count < 0 ? std::wcslen(wide) : static_cast<std::size_t>(count);
    const std::size_t size = wtf8FromUtf16(wide, units, nullptr);
    text.reset(static_cast<char*>(launcherAlloc(size + 1)));
    if (!text)
        return Status::NoMemory;
    wtf8FromUtf16(wide, units, text.get());
    text.get()[size] = '\0';
    return Status::Ok;
}

Status widePrefixedFullPath(const wchar_t* wide, WideString& full)
{
    full.reset();
    const std::size_t given = std::wcslen(wide);
    // A path already prefixed is copied as it is, without GetFullPathNameW.
    if (std::wcsncmp(wide, L"\\\\?\\", 4) == 0) {
        full.reset(static_cast<wchar_t*>(launcherAlloc((given + 1) * sizeof(wchar_t))));
        if (!full)
            return Status::NoMemory;
        std::memcpy(full.get(), wide, (given + 1) * sizeof(wchar_t));
        return Status::Ok;
    }
    // Called with no buffer, this gives the length needed with its NUL; zero means no full form,
    // reported as Ok with full null.
    DWORD fullLength = GetFullPathNameW(wide, 0, nullptr, nullptr);
    if (fullLength == 0)
        return Status::Ok;
    constexpr DWORD prefixLength = 8; // the longer of the two prefixes, "\\?\UNC\"
    // Eight spare units sit before the full path, so the prefix can be written in front of it
    // without moving the path.
    WideString made(static_cast<wchar_t*>(launcherAlloc((fullLength + prefixLength) * sizeof(wchar_t))));
    if (!made)
        return Status::NoMemory;
    wchar_t* at = made.get() + prefixLength;
    DWORD written = GetFullPathNameW(wide, fullLength, at, nullptr);
    // A result of fullLength or more is the size a longer path now needs; the path is then left
    // without a full form.
    if (written == 0 || written >= fullLength)
        return Status::Ok;
    const bool share = at[0] == L'\\' && at[1] == L'\\';
    const bool drive = at[0] != L'\0' && at[1] == L':' && at[2] == L'\\';
    if (!share && !drive)
        return Status::Ok;
    const wchar_t* prefix = share ? L"\\\\?\\UNC" : L"\\\\?\\";
    // For "\\server\share", at moves to "\server\share" and the seven units "\\?\UNC" go before
    // it, giving "\\?\UNC\server\share".
    if (share)
        at += 1; // "\\server" becomes "\\?\UNC\server"
    const std::size_t prefixUsed = std::wcslen(prefix);
    wchar_t* start = at - prefixUsed;
    std::memcpy(start, prefix, prefixUsed * sizeof(wchar_t));
    // The string is moved to the start of the allocation, because made owns and frees that start.
    if (start != made.get())
        std::memmove(made.get(), start, (std::wcslen(start) + 1) * sizeof(wchar_t));
    full = std::move(made);
    return Status::Ok;
}

WidePath::WidePath(const char* path)
{
    const std::size_t size = std::strlen(path);
    const std::size_t units = utf16FromWtf8(path, size, static_cast<wchar_t*>(nullptr));
    // Below 260 units the path and its NUL fit in short_.
    if (units < shortUnits) {
        utf16FromWtf8(path, size, short_);
        short_[units] = L'\0';
        path_ = short_;
        return;
    }
    WideString wide = wideFromText(path);
    if (!wide)
        return;
    // Already in the prefixed form: taken as it is.
    if (std::wcsncmp(wide.get(), L"\\\\?\\", 4) == 0)
        long_ = std::move(wide);
    else
        static_cast<void>(widePrefixedFullPath(wide.get(), long_));
    // Null when conversion or the full form failed, which makes the object false.
    path_ = long_.get();
}

bool WidePath::prefixed() const
{
    return path_ && std::wcsncmp(path_, L"\\\\?\\", 4) == 0;
}
