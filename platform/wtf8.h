// The program's text and the system's UTF-16, converted both ways without
// loss: UTF-8, where a UTF-16 unit that is a lone surrogate (Windows file
// names may hold one) is written as the three bytes its code point would
// take (WTF-8, as Rust's OsString carries Windows strings). Every UTF-16
// string survives the way there and back; a byte that is no part of UTF-8
// reads as U+FFFD. Portable, so that both directions are tested everywhere;
// Unit is char16_t, or wchar_t where it holds UTF-16 (Windows).
#pragma once

#include <cstddef>

// Writes the WTF-8 of count units at out (no final NUL) and returns the
// number of bytes; with out null only counts them.
template <class Unit>
std::size_t wtf8FromUtf16(const Unit* units, std::size_t count, char* out);

// Writes the UTF-16 of size bytes of WTF-8 at out (no final NUL) and
// returns the number of units; with out null only counts them.
template <class Unit>
std::size_t utf16FromWtf8(const char* text, std::size_t size, Unit* out);

// True when size bytes of text are WTF-8 as wtf8FromUtf16 writes it: UTF-8
// in which a surrogate's three bytes stand for a lone surrogate only (a
// lead followed by a trail is a pair, written as the four bytes of its
// character). Other text has no UTF-16 string of its own: utf16FromWtf8
// would hand the system U+FFFD for a stray byte, that is another name.
bool wtf8IsWellFormed(const char* text, std::size_t size);
