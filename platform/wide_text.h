// The program's text (UTF-8, WTF-8 where a lone surrogate occurs) and the
// system's wide strings, for the Windows files of the platform layer and of
// the command installer: every conversion between the two goes through here,
// never through a code page.
#pragma once

#include "base/alloc.h"
#include "base/status.h"

#include <cstddef>
#include <memory>

using WideString = std::unique_ptr<wchar_t, ModuleFree>;

// The text as a NUL-terminated wide string; length (when given) receives its
// units without the NUL. Null when memory ran out.
WideString wideFromText(const char* text, std::size_t* length = nullptr);

enum class WideEnd { Converted, NoMemory, NotText };

// size bytes of text as a NUL-terminated wide string, only when they are
// well-formed WTF-8 (wtf8IsWellFormed): a name the system is given must be
// the very one the text spells, never one with U+FFFD for a stray byte.
// units (when given) receives the length without the NUL. NotText leaves
// wide null.
WideEnd wideFromTextStrict(const char* text, std::size_t size, WideString& wide, std::size_t* units = nullptr);

// count units of wide (all of it up to its NUL when count is -1) as text.
// Status::NoMemory when memory ran out; text is then null.
Status textFromWide(const wchar_t* wide, OwnedString& text, std::ptrdiff_t count = -1);

// The full form of a wide path with the prefix that lifts MAX_PATH
// ("\\?\C:\...", "\\?\UNC\server\..."), which every Windows takes at any
// length; a path given in that form stays as it is. Status::NoMemory when
// memory ran out; full is null as well when the path has no full form on a
// drive or share.
Status widePrefixedFullPath(const wchar_t* wide, WideString& full);

// The path as the wide file functions take it at any length: below MAX_PATH
// as it is, without a heap allocation (the file tests of every run); from
// MAX_PATH on, its full form with the prefix that lifts the limit
// ("\\?\C:\...", "\\?\UNC\server\..."), which every Windows takes whether or
// not long paths are enabled. get() is null when memory ran out or the path
// has no full form.
class WidePath {
public:
    explicit WidePath(const char* path);
    WidePath(const WidePath&) = delete;
    WidePath& operator=(const WidePath&) = delete;
    const wchar_t* get() const { return path_; }
    explicit operator bool() const { return path_ != nullptr; }
    // True when the path is given in the prefixed form (by its caller or here).
    bool prefixed() const;
    // The path of MAX_PATH and more as the caller's own; null for a shorter one.
    WideString releaseLong() { return std::move(long_); }

private:
    static constexpr std::size_t shortUnits = 260; // MAX_PATH
    wchar_t short_[shortUnits];
    WideString long_;
    const wchar_t* path_ = nullptr;
};
