#include "launch/cmdline.h"

#include "platform/platform.h"

#include <cstring>

namespace {

constexpr std::size_t initialCapacity = 2048;
constexpr std::size_t growthStep = 1024;
constexpr std::size_t tokenRoom = 100;

// The result buffer. capacity follows the growth rule exactly; the block
// behind it grows geometrically, so that a long tail costs linear time.
struct LineBuffer {
    char* data = nullptr;
    std::size_t used = 0;
    std::size_t capacity = 0;
    std::size_t allocated = 0;
    bool failed = false;
};

bool reserveBlock(LineBuffer* buffer)
{
    if (buffer->capacity <= buffer->allocated)
        return true;
    std::size_t size = buffer->allocated * 2;
    if (size < buffer->capacity)
        size = buffer->capacity;
    char* grown = static_cast<char*>(launcherRealloc(buffer->data, size));
    if (!grown) {
        buffer->failed = true;
        return false;
    }
    buffer->data = grown;
    buffer->allocated = size;
    return true;
}

// Makes room for count more bytes and the final NUL.
bool fit(LineBuffer* buffer, std::size_t count)
{
    if (buffer->failed)
        return false;
    while (buffer->used + count + 1 > buffer->capacity)
        buffer->capacity += growthStep;
    return reserveBlock(buffer);
}

void put(LineBuffer* buffer, char c, std::size_t count = 1)
{
    if (!fit(buffer, count))
        return;
    std::memset(buffer->data + buffer->used, c, count);
    buffer->used += count;
}

void putText(LineBuffer* buffer, const char* text)
{
    std::size_t length = std::strlen(text);
    if (!fit(buffer, length))
        return;
    std::memcpy(buffer->data + buffer->used, text, length);
    buffer->used += length;
}

struct TokenScan {
    const char* end;
    bool quoteNeeded;
    std::size_t quotedGreaterCount;
};

TokenScan scanToken(const char* token)
{
    TokenScan scan = {token, false, 0};
    bool inside = false;
    std::size_t backslashes = 0;
    const char* p = token;
    for (; *p && (*p != ' ' || inside); ++p) {
        if (*p == '\\') {
            ++backslashes;
            scan.quoteNeeded = true;
            continue;
        }
        if (*p == '"') {
            scan.quoteNeeded = true;
            if (backslashes % 2 == 0)
                inside = !inside;
        } else if (*p == ' ') {
            scan.quoteNeeded = true;
        } else if (*p == '>' && inside) {
            ++scan.quotedGreaterCount;
        }
        backslashes = 0;
    }
    scan.end = p;
    return scan;
}

// Copies one token in the wrapped or tripled form: quotes escaped (B + 1
// backslashes, so 2B + 1 stand before it) or tripled (B backslashes, so 2B),
// runs of quotes shortened, trailing backslashes doubled when wrapped.
void writeQuotedToken(LineBuffer* buffer, const char* token, const char* end, bool tripled)
{
    if (!tripled)
        put(buffer, '"');
    std::size_t backslashes = 0;
    std::size_t quoteRun = 0;
    for (const char* p = token; p < end; ++p) {
        if (*p == '\\') {
            put(buffer, '\\');
            ++backslashes;
            quoteRun = 0;
            continue;
        }
        if (*p == '"') {
            // In a run of quotes only the first survives, and the second too
            // when the run follows a backslash.
            if (backslashes == 0)
                ++quoteRun;
            if (quoteRun < 2) {
                if (tripled) {
                    put(buffer, '\\', backslashes);
                    put(buffer, '"', 3);
                } else {
                    put(buffer, '\\', backslashes + 1);
                    put(buffer, '"');
                }
            }
        } else {
            put(buffer, *p);
            quoteRun = 0;
        }
        backslashes = 0;
    }
    if (!tripled) {
        put(buffer, '\\', backslashes);
        put(buffer, '"');
    }
}

} // namespace

Status buildChildCommandLineFrom(const char* rawCommandLine, const char* const* leadingItems, int leadingCount,
                                 OwnedString& result, std::size_t* capacity)
{
    LineBuffer buffer;
    buffer.capacity = initialCapacity;
    reserveBlock(&buffer);

    for (int i = 0; i < leadingCount; ++i) {
        put(&buffer, '"');
        putText(&buffer, leadingItems[i]);
        put(&buffer, '"');
        put(&buffer, ' ');
    }

    // The tail starts at the space that ends the launcher's own first token.
    const char* p = scanToken(rawCommandLine).end;
    while (*p && !buffer.failed) {
        if (*p == ' ') {
            while (*p == ' ')
                ++p;
            put(&buffer, ' ');
        }
        TokenScan token = scanToken(p);
        if (token.quotedGreaterCount > 0)
            writeQuotedToken(&buffer, p, token.end, true);
        else if (token.quoteNeeded)
            writeQuotedToken(&buffer, p, token.end, false);
        else if (fit(&buffer, static_cast<std::size_t>(token.end - p))) {
            std::memcpy(buffer.data + buffer.used, p, static_cast<std::size_t>(token.end - p));
            buffer.used += static_cast<std::size_t>(token.end - p);
        }
        // Keep room for the next separator and a short token.
        if (buffer.used > buffer.capacity - tokenRoom) {
            buffer.capacity += growthStep;
            reserveBlock(&buffer);
        }
        p = token.end;
    }

    if (buffer.failed || !fit(&buffer, 0)) {
        launcherFree(buffer.data);
        result.reset();
        return Status::NoMemory;
    }
    buffer.data[buffer.used] = '\0';
    result.reset(buffer.data);
    if (capacity)
        *capacity = buffer.capacity;
    return Status::Ok;
}

Status buildChildCommandLine(const ProcessArguments& process, const char* const* leadingItems, int leadingCount,
                             OwnedString& result)
{
    OwnedString raw;
    if (platformRawCommandLine(process, raw) != Status::Ok) {
        result.reset();
        return Status::NoMemory;
    }
    return buildChildCommandLineFrom(raw.get(), leadingItems, leadingCount, result);
}
