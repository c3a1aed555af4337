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
    OwnedString data;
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
    // On failure the old block stays, owned as before.
    char* grown = static_cast<char*>(launcherRealloc(buffer->data.get(), size));
    if (!grown) {
        buffer->failed = true;
        return false;
    }
    static_cast<void>(buffer->data.release());
    buffer->data.reset(grown);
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
    std::memset(buffer->data.get() + buffer->used, c, count);
    buffer->used += count;
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

struct TokenScan {
    const char* end;
    bool quoteNeeded;
    std::size_t quotedGreaterCount;
};

// A token ends at the first blank outside double quotes, as the runtime
// ends an argument; a double quote after an odd backslash run is a literal.
TokenScan scanToken(const char* token)
{
    TokenScan scan = {token, false, 0};
    bool inside = false;
    std::size_t backslashes = 0;
    const char* p = token;
    for (; *p && (!isBlank(*p) || inside); ++p) {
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

// The runtime reads argument 0 as a program name: it ends at the first
// blank outside quotes, and every quote opens or closes them (a backslash
// escapes nothing), so "C:\dir\"tool.exe is one name.
const char* programNameEnd(const char* line)
{
    bool inside = false;
    const char* p = line;
    for (; *p && (!isBlank(*p) || inside); ++p)
        if (*p == '"')
            inside = !inside;
    return p;
}

// Copies one token in the wrapped form: enclosed in added quotes, each
// quote escaped (B + 1 backslashes, so 2B + 1 stand before it), runs of
// quotes shortened, trailing backslashes doubled.
void writeWrappedToken(LineBuffer* buffer, const char* token, const char* end)
{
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
                put(buffer, '\\', backslashes + 1);
                put(buffer, '"');
            }
        } else {
            put(buffer, *p);
            quoteRun = 0;
        }
        backslashes = 0;
    }
    put(buffer, '\\', backslashes);
    put(buffer, '"');
}

// Copies a token that holds a quoted '>' so that a command interpreter
// reading the child's line, which counts every quote, also sees that '>'
// inside quotes and never takes it for a redirection, while every runtime
// rule still reads the token's own argument. Only backslash escapes are
// used: each literal quote is written \" (its backslash run doubled, plus
// one), which flips the interpreter's count but not the runtime's state. A
// bare quote, which flips both, is put only where one is needed: before a
// blank outside the runtime's quotes, before a quoted '>' outside the
// interpreter's, and at the end while the runtime's quotes are open. No two
// quotes that delimit ever stand side by side, so that "" never occurs
// inside quotes, where the runtime rules read it differently.
void writeGuardedToken(LineBuffer* buffer, const char* token, const char* end)
{
    bool tokenInside = false;
    bool childInside = false;
    bool shellInside = false;
    std::size_t backslashes = 0;
    std::size_t quoteRun = 0;
    for (const char* p = token; p < end; ++p) {
        const char c = *p;
        if (c == '\\') {
            ++backslashes;
            quoteRun = 0;
            continue;
        }
        if (c == '"') {
            if (backslashes % 2 == 0)
                tokenInside = !tokenInside;
            // The quote-run rule of the wrapped form: a quote directly
            // after a backslash run survives, and the first of a run.
            if (backslashes == 0)
                ++quoteRun;
            if (quoteRun < 2) {
                put(buffer, '\\', 2 * backslashes + 1);
                put(buffer, '"');
                shellInside = !shellInside;
            }
            backslashes = 0;
            continue;
        }
        const bool toggle = (isBlank(c) && !childInside) || (c == '>' && tokenInside && !shellInside);
        put(buffer, '\\', toggle ? 2 * backslashes : backslashes);
        if (toggle) {
            put(buffer, '"');
            childInside = !childInside;
            shellInside = !shellInside;
        }
        put(buffer, c);
        backslashes = 0;
        quoteRun = 0;
    }
    put(buffer, '\\', childInside ? 2 * backslashes : backslashes);
    if (childInside)
        put(buffer, '"');
}

// A leading item other than the first reaches the child as one argument,
// whatever its bytes: it is written as the wrapped form writes a token, with
// every quote kept.
void writeEscapedItem(LineBuffer* buffer, const char* item)
{
    put(buffer, '"');
    std::size_t backslashes = 0;
    for (const char* p = item; *p; ++p) {
        if (*p == '"')
            put(buffer, '\\', backslashes + 1);
        put(buffer, *p);
        backslashes = *p == '\\' ? backslashes + 1 : 0;
    }
    put(buffer, '\\', backslashes);
    put(buffer, '"');
}

// The runtime reads argument 0 as a program name: quotes only group and
// are dropped, backslashes are literal. No quote can be carried there, so
// each is written twice; the argument loses it but keeps its boundary.
void writeProgramItem(LineBuffer* buffer, const char* item)
{
    put(buffer, '"');
    for (const char* p = item; *p; ++p)
        put(buffer, *p, *p == '"' ? 2 : 1);
    put(buffer, '"');
}

} // namespace

Status buildChildCommandLineFrom(const char* rawCommandLine, const char* const* leadingItems, int leadingCount,
                                 OwnedString& result, std::size_t* capacity)
{
    LineBuffer buffer;
    buffer.capacity = initialCapacity;
    reserveBlock(&buffer);

    for (int i = 0; i < leadingCount; ++i) {
        if (i == 0)
            writeProgramItem(&buffer, leadingItems[i]);
        else
            writeEscapedItem(&buffer, leadingItems[i]);
        put(&buffer, ' ');
    }

    // The tail starts where the runtime's argument 1 starts.
    const char* p = programNameEnd(rawCommandLine);
    while (*p && !buffer.failed) {
        if (isBlank(*p)) {
            while (isBlank(*p))
                ++p;
            put(&buffer, ' ');
        }
        TokenScan token = scanToken(p);
        if (token.quotedGreaterCount > 0)
            writeGuardedToken(&buffer, p, token.end);
        else if (token.quoteNeeded)
            writeWrappedToken(&buffer, p, token.end);
        else if (fit(&buffer, static_cast<std::size_t>(token.end - p))) {
            std::memcpy(buffer.data.get() + buffer.used, p, static_cast<std::size_t>(token.end - p));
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
        result.reset();
        return Status::NoMemory;
    }
    buffer.data.get()[buffer.used] = '\0';
    result = std::move(buffer.data);
    if (capacity)
        *capacity = buffer.capacity;
    return Status::Ok;
}

Status buildChildCommandLine(const ProcessArguments& process, const char* const* leadingItems, int leadingCount,
                             OwnedString& result)
{
    OwnedString raw;
    Status status = platformRawCommandLine(process, raw);
    if (status != Status::Ok) {
        result.reset();
        return status;
    }
    return buildChildCommandLineFrom(raw.get(), leadingItems, leadingCount, result);
}
