#include "platform/windows_args.h"

#include <cstring>

namespace {

bool needsQuotes(const char* arg)
{
    if (*arg == '\0')
        return true;
    return std::strpbrk(arg, " \t\n\v\"") != nullptr;
}

// Writes one argument; with out null only counts. Returns the bytes written.
std::size_t renderArgument(const char* arg, char* out)
{
    std::size_t n = 0;
    auto put = [&](char c) {
        if (out)
            out[n] = c;
        ++n;
    };
    if (!needsQuotes(arg)) {
        for (const char* p = arg; *p; ++p)
            put(*p);
        return n;
    }
    put('"');
    std::size_t backslashes = 0;
    for (const char* p = arg;; ++p) {
        if (*p == '\\') {
            ++backslashes;
            continue;
        }
        // A run of backslashes is doubled when a quote follows it, whether
        // the argument's own quote or the closing one.
        bool beforeQuote = (*p == '"' || *p == '\0');
        for (std::size_t i = 0; i < (beforeQuote ? 2 * backslashes : backslashes); ++i)
            put('\\');
        backslashes = 0;
        if (*p == '\0')
            break;
        if (*p == '"')
            put('\\');
        put(*p);
    }
    put('"');
    return n;
}

// Writes argument 0, which the runtime reads as a program name: quotes
// only group and backslashes are literal. Quoted when empty or holding a
// blank or a quote; a quote of its own cannot be carried and is written
// twice, which closes and reopens the quotes, so the name keeps its
// boundary.
std::size_t renderProgramName(const char* arg, char* out)
{
    if (!needsQuotes(arg))
        return renderArgument(arg, out);
    std::size_t n = 0;
    auto put = [&](char c) {
        if (out)
            out[n] = c;
        ++n;
    };
    put('"');
    for (const char* p = arg; *p; ++p) {
        if (*p == '"')
            put('"');
        put(*p);
    }
    put('"');
    return n;
}

// Copies one argument read as a program name (quotes only group, every
// other byte as it is) into out, NUL included, and returns where it ended.
const char* splitProgramName(const char* p, char*& out)
{
    bool inQuote = false;
    while (*p != '\0' && (inQuote || (*p != ' ' && *p != '\t'))) {
        if (*p == '"')
            inQuote = !inQuote;
        else
            *out++ = *p;
        ++p;
    }
    *out++ = '\0';
    return p;
}

// Passes over the blanks before an argument.
const char* skipBlanks(const char* p)
{
    while (*p == ' ' || *p == '\t')
        ++p;
    return p;
}

std::size_t renderAt(int index, const char* arg, char* out)
{
    return index == 0 ? renderProgramName(arg, out) : renderArgument(arg, out);
}

} // namespace

std::size_t windowsRenderedLength(int argc, const char* const* argv)
{
    std::size_t n = 0;
    for (int i = 0; i < argc; ++i)
        n += renderAt(i, argv[i], nullptr) + (i > 0 ? 1 : 0);
    return n;
}

void windowsRenderCommandLine(int argc, const char* const* argv, char* out)
{
    std::size_t n = 0;
    for (int i = 0; i < argc; ++i) {
        if (i > 0)
            out[n++] = ' ';
        n += renderAt(i, argv[i], out + n);
    }
    out[n] = '\0';
}

std::size_t windowsSplitBufferSize(std::size_t lineLength)
{
    // Every argument is at most as long as its text on the line, plus a NUL;
    // argument 0 exists even for an empty line.
    return 2 * lineLength + 2;
}

std::size_t windowsSplitSlotCount(std::size_t lineLength)
{
    // Arguments after the first need a byte and a blank each.
    return lineLength / 2 + 3;
}

int windowsSplitCommandLine(const char* line, char* buffer, char** argv)
{
    const char* p = line;
    char* out = buffer;
    int argc = 0;

    // Argument 0 is a path: quotes only group, backslashes are literal.
    argv[argc++] = out;
    p = splitProgramName(p, out);
    bool inQuote = false;

    for (;;) {
        p = skipBlanks(p);
        if (*p == '\0')
            break;
        argv[argc++] = out;
        for (;;) {
            bool copy = true;
            std::size_t backslashes = 0;
            while (*p == '\\') {
                ++p;
                ++backslashes;
            }
            if (*p == '"') {
                if (backslashes % 2 == 0) {
                    if (inQuote && p[1] == '"')
                        ++p;
                    else {
                        copy = false;
                        inQuote = !inQuote;
                    }
                }
                backslashes /= 2;
            }
            while (backslashes--)
                *out++ = '\\';
            if (*p == '\0' || (!inQuote && (*p == ' ' || *p == '\t')))
                break;
            if (copy)
                *out++ = *p;
            ++p;
        }
        *out++ = '\0';
    }
    argv[argc] = nullptr;
    return argc;
}

int windowsSplitQuotesOnlyGroup(const char* line, char* buffer, char** argv)
{
    const char* p = line;
    char* out = buffer;
    int argc = 0;
    for (p = skipBlanks(p); *p != '\0'; p = skipBlanks(p)) {
        argv[argc++] = out;
        p = splitProgramName(p, out);
    }
    argv[argc] = nullptr;
    return argc;
}
