/*
 * Checks whether a byte string can be used as a command's file name, and renders names for display
 * on one line. commandNameProblem runs its tests in a fixed order and returns the words of the
 * first one that fails. The Windows tests run only when windowsNames is set. isValidUtf8 and
 * printableName both walk the text with utf8SequenceLength, so the bytes one calls malformed are
 * the bytes the other escapes.
 */
#include "installer/command_name.h"

#include <cstdio>

namespace {

// The length of the UTF-8 sequence that starts at text[at], or 0 when the
// bytes there are no well-formed sequence (overlong forms and surrogates
// included).
std::size_t utf8SequenceLength(const std::string& text, std::size_t at)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned lead = byte(at);
    if (lead < 0x80)
        return 1;
    std::size_t length = 0;
    // These bounds apply to the second byte only; every later byte must lie in 0x80..0xbf. A lead
    // of 0xe0 raises the low bound to rule out overlong forms, and 0xed lowers the high bound to
    // rule out surrogates.
    unsigned low = 0x80;
    unsigned high = 0xbf;
    if (lead >= 0xc2 && lead <= 0xdf) {
        length = 2;
    } else if (lead >= 0xe0 && lead <= 0xef) {
        length = 3;
        if (lead == 0xe0)
            low = 0xa0;
        else if (lead == 0xed)
            high = 0x9f;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        length = 4;
        if (lead == 0xf0)
            low = 0x90;
        else if (lead == 0xf4)
            high = 0x8f;
    } else {
        return 0;
    }
    // A sequence cut short by the end of the text is malformed: for "a\xc3", index 1 gives 0.
    if (at + length > text.size())
        return 0;
    for (std::size_t i = 1; i < length; ++i) {
        const unsigned next = byte(at + i);
        if (next < (i == 1 ? low : 0x80) || next > (i == 1 ? high : 0xbf))
            return 0;
    }
    return length;
}

bool isValidUtf8(const std::string& text)
{
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = utf8SequenceLength(text, at);
        if (length == 0)
            return false;
        at += length;
    }
    return true;
}

char upper(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// CON, PRN, AUX, NUL, COM1-9, LPT1-9, CONIN$ and CONOUT$ name devices in
// every directory, whatever extension follows and in any letter case; so do
// COM and LPT with a superscript 1, 2 or 3 (Windows reads those as digits).
bool isReservedDeviceName(const std::string& name)
{
    std::string stem;
    // Only the part before the first dot counts, upper-cased, so "com1.txt" gives "COM1".
    for (char c : name.substr(0, name.find('.')))
        stem += upper(c);
    // Trailing blanks are dropped, so "NUL .txt" still matches NUL.
    while (!stem.empty() && stem.back() == ' ')
        stem.pop_back();
    for (const char* device : {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"})
        if (stem == device)
            return true;
    if (stem.compare(0, 3, "COM") != 0 && stem.compare(0, 3, "LPT") != 0)
        return false;
    const std::string number = stem.substr(3);
    if (number.size() == 1)
        return number[0] >= '1' && number[0] <= '9';
    // Each superscript digit is two bytes long, so it never passes the one-character test above
    // and is matched here instead.
    return number == "\xc2\xb9" || number == "\xc2\xb2" || number == "\xc2\xb3";
}

} // namespace

std::string commandNameProblem(const std::string& name, bool windowsNames)
{
    if (name.empty() || name == "." || name == "..")
        return "is no file name";
    for (char c : name) {
        if (c == '/' || c == '\\')
            return "holds a path separator";
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            return "holds a control character";
    }
    if (!windowsNames)
        return {};
    // Encoding is checked first, so malformed text is reported as such rather than as a later
    // problem.
    if (!isValidUtf8(name))
        return "is not valid UTF-8";
    if (name.find(':') != std::string::npos)
        return "names a stream (it holds a colon)";
    if (name.find_first_of("<>\"|?*") != std::string::npos)
        return "holds a character Windows does not take in file names";
    // name cannot be empty here because of the first check, so back() is defined.
    if (name.back() == '.' || name.back() == ' ')
        return "ends in a dot or a blank";
    if (isReservedDeviceName(name))
        return "is a reserved device name on Windows";
    return {};
}

std::string printableName(const std::string& name)
{
    std::string shown;
    for (std::size_t at = 0; at < name.size();) {
        const unsigned char c = static_cast<unsigned char>(name[at]);
        const std::size_t length = utf8SequenceLength(name, at);
        // A malformed or control byte is escaped alone, and the scan resumes at the next byte.
        if (length == 0 || c < 0x20 || c == 0x7f) {
            // The buffer holds the backslash, the x, two hex digits and the terminating NUL.
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
            shown += escaped;
            ++at;
        } else {
            shown.append(name, at, length);
            at += length;
        }
    }
    return shown;
}
