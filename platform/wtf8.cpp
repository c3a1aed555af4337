/*
 * Converts between UTF-16 units and WTF-8, both ways. Units pass through putCodePoint, which
 * writes any code point, a lone surrogate included, as UTF-8 bytes; bytes pass through
 * getCodePoint, which maps anything undecodable to U+FFFD one byte at a time. Both converters take
 * a null out to only count, so callers run them twice: once to size, once to write. The
 * well-formedness check reuses getCodePoint and rejects stray bytes and a pair written as two
 * halves.
 */
#include "platform/wtf8.h"

#include <cstdint>

namespace {

// What getCodePoint gives for an undecodable byte; wtf8IsWellFormed tells it from a real U+FFFD by
// the bytes taken.
constexpr std::uint32_t replacement = 0xFFFD;

bool isLead(std::uint32_t unit)
{
    return unit >= 0xD800 && unit < 0xDC00;
}

bool isTrail(std::uint32_t unit)
{
    return unit >= 0xDC00 && unit < 0xE000;
}

// Writes one code point (a lone surrogate included) and returns its bytes.
std::size_t putCodePoint(std::uint32_t c, char* out)
{
    // Surrogates fall in the three-byte branch, for example 0xD800 gives ED A0 80.
    unsigned char bytes[4];
    std::size_t n;
    if (c < 0x80) {
        bytes[0] = static_cast<unsigned char>(c);
        n = 1;
    } else if (c < 0x800) {
        bytes[0] = static_cast<unsigned char>(0xC0 | (c >> 6));
        bytes[1] = static_cast<unsigned char>(0x80 | (c & 0x3F));
        n = 2;
    } else if (c < 0x10000) {
        bytes[0] = static_cast<unsigned char>(0xE0 | (c >> 12));
        bytes[1] = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
        bytes[2] = static_cast<unsigned char>(0x80 | (c & 0x3F));
        n = 3;
    } else {
        bytes[0] = static_cast<unsigned char>(0xF0 | (c >> 18));
        bytes[1] = static_cast<unsigned char>(0x80 | ((c >> 12) & 0x3F));
        bytes[2] = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
        bytes[3] = static_cast<unsigned char>(0x80 | (c & 0x3F));
        n = 4;
    }
    if (out)
        for (std::size_t i = 0; i < n; ++i)
            out[i] = static_cast<char>(bytes[i]);
    return n;
}

// Reads the code point at text (at most left bytes) into c and returns the
// bytes it took: a surrogate's three bytes give the surrogate itself; a byte
// that starts no valid sequence (overlong, beyond U+10FFFF, cut short) gives
// U+FFFD and is passed by itself.
std::size_t getCodePoint(const unsigned char* text, std::size_t left, std::uint32_t& c)
{
    const unsigned char first = text[0];
    std::size_t n;
    std::uint32_t least;
    // Bytes 0xC0 and 0xC1 could only start overlong forms, and 0xF5 and above would exceed
    // U+10FFFF, so they fall to the one-byte replacement, as does a lone continuation byte.
    if (first < 0x80) {
        c = first;
        return 1;
    } else if (first >= 0xC2 && first < 0xE0) {
        n = 2;
        c = first & 0x1F;
        least = 0x80;
    } else if (first >= 0xE0 && first < 0xF0) {
        n = 3;
        c = first & 0x0F;
        least = 0x800;
    } else if (first >= 0xF0 && first < 0xF5) {
        n = 4;
        c = first & 0x07;
        least = 0x10000;
    } else {
        c = replacement;
        return 1;
    }
    if (left < n) {
        c = replacement;
        return 1;
    }
    for (std::size_t i = 1; i < n; ++i) {
        // Only the lead byte is consumed, so the next byte is read again as a start. For example,
        // E8 A1 'b' gives U+FFFD, U+FFFD, 'b'.
        if ((text[i] & 0xC0) != 0x80) {
            c = replacement;
            return 1;
        }
        c = (c << 6) | (text[i] & 0x3F);
    }
    // E0 80 AF builds 0x2F, below 0x800; F4 90 80 80 builds 0x110000. Surrogate values pass, which
    // keeps lone surrogates readable.
    if (c < least || c > 0x10FFFF) {
        c = replacement;
        return 1;
    }
    return n;
}

} // namespace

template <class Unit>
std::size_t wtf8FromUtf16(const Unit* units, std::size_t count, char* out)
{
    std::size_t n = 0;
    for (std::size_t i = 0; i < count; ++i) {
        // Only the low 16 bits count, so a wider wchar_t is read as UTF-16.
        std::uint32_t c = static_cast<std::uint32_t>(units[i]) & 0xFFFF;
        // A pair is joined only when a lead is followed at once by a trail; 0xDBFF 0xDFFF gives
        // 0x10FFFF.
        if (isLead(c) && i + 1 < count && isTrail(static_cast<std::uint32_t>(units[i + 1]) & 0xFFFF)) {
            std::uint32_t trail = static_cast<std::uint32_t>(units[++i]) & 0xFFFF;
            c = 0x10000 + ((c - 0xD800) << 10) + (trail - 0xDC00);
        }
        n += putCodePoint(c, out ? out + n : nullptr);
    }
    return n;
}

template <class Unit>
std::size_t utf16FromWtf8(const char* text, std::size_t size, Unit* out)
{
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(text);
    std::size_t n = 0;
    for (std::size_t i = 0; i < size;) {
        std::uint32_t c = 0;
        i += getCodePoint(bytes + i, size - i, c);
        // Splits the code point back into a pair: U+1F600 gives 0xD83D 0xDE00.
        if (c >= 0x10000) {
            if (out) {
                out[n] = static_cast<Unit>(0xD800 + ((c - 0x10000) >> 10));
                out[n + 1] = static_cast<Unit>(0xDC00 + ((c - 0x10000) & 0x3FF));
            }
            n += 2;
        } else {
            if (out)
                out[n] = static_cast<Unit>(c);
            ++n;
        }
    }
    return n;
}

// The templates are defined only here, so only these two unit types link.
template std::size_t wtf8FromUtf16<char16_t>(const char16_t*, std::size_t, char*);
template std::size_t utf16FromWtf8<char16_t>(const char*, std::size_t, char16_t*);
template std::size_t wtf8FromUtf16<wchar_t>(const wchar_t*, std::size_t, char*);
template std::size_t utf16FromWtf8<wchar_t>(const char*, std::size_t, wchar_t*);

bool wtf8IsWellFormed(const char* text, std::size_t size)
{
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(text);
    bool afterLead = false;
    for (std::size_t i = 0; i < size;) {
        std::uint32_t c = 0;
        const std::size_t taken = getCodePoint(bytes + i, size - i, c);
        // U+FFFD from one byte is a stray byte; the character itself takes three.
        if ((c == replacement && taken == 1) || (afterLead && isTrail(c)))
            return false;
        afterLead = isLead(c);
        i += taken;
    }
    return true;
}
