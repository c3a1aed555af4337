/*
 * Restates the child's expected arguments from the raw line alone and checks a built child line
 * against them. tailTokens cuts the raw line, shortenedQuoteRuns turns each token into the child's
 * argument, and checkForwarding compares that list, led by the leading items, with the platform
 * splitter's reading and a local splitter of the older rule.
 */
#include "support/forwarding.h"

#include "platform/windows_args.h"

namespace {

bool blank(char c)
{
    return c == ' ' || c == '\t';
}

// Leading item 0 is the child's program name, whose quotes the runtime drops, so the expected
// argument 0 is compared without them.
std::string withoutQuotes(const std::string& text)
{
    std::string out;
    for (char c : text)
        if (c != '"')
            out += c;
    return out;
}

std::string listed(const std::vector<std::string>& items)
{
    std::string out;
    for (const std::string& item : items)
        out += " [" + item + "]";
    return out;
}

} // namespace

std::vector<std::string> tailTokens(const std::string& raw)
{
    std::vector<std::string> tokens;
    std::size_t i = 0;
    bool first = true;
    // The first pass runs even on an empty line so that argument 0 is always consumed; it does not
    // skip leading blanks, so " tool a" gives an empty argument 0 and forwards tool and a.
    while (i < raw.size() || first) {
        while (!first && i < raw.size() && blank(raw[i]))
            ++i;
        std::string token;
        bool inside = false;
        std::size_t backslashes = 0;
        for (; i < raw.size() && (!blank(raw[i]) || inside); ++i) {
            char c = raw[i];
            // Argument 0 is a program name: every quote toggles.
            if (c == '"' && (first || backslashes % 2 == 0))
                inside = !inside;
            backslashes = c == '\\' ? backslashes + 1 : 0;
            token += c;
        }
        // Argument 0 is never forwarded, and the empty token after trailing blanks is dropped:
        // "tool a " forwards only a.
        if (!first && !token.empty())
            tokens.push_back(token);
        first = false;
    }
    return tokens;
}

std::string shortenedQuoteRuns(const std::string& token)
{
    std::string out;
    std::size_t backslashes = 0, run = 0;
    for (char c : token) {
        if (c == '"') {
            // A quote right after a backslash neither starts nor extends a run, so it is kept;
            // other quotes count up the run and only its first survives, so a""b becomes a"b.
            if (backslashes == 0)
                ++run;
            if (run < 2)
                out += c;
        } else {
            out += c;
            run = 0;
        }
        backslashes = c == '\\' ? backslashes + 1 : 0;
    }
    return out;
}

std::vector<std::string> forwardedArguments(const std::string& raw)
{
    std::vector<std::string> expected;
    for (const std::string& token : tailTokens(raw))
        expected.push_back(shortenedQuoteRuns(token));
    return expected;
}

std::vector<std::string> splitWindows(const std::string& line)
{
    std::vector<char> buffer(windowsSplitBufferSize(line.size()));
    std::vector<char*> argv(windowsSplitSlotCount(line.size()));
    int argc = windowsSplitCommandLine(line.c_str(), buffer.data(), argv.data());
    return std::vector<std::string>(argv.begin(), argv.begin() + argc);
}

std::vector<std::string> splitWindowsBefore2008(const std::string& line)
{
    // Argument 0 is read by the program-name rule: every quote toggles and is dropped, and
    // backslashes are plain bytes.
    std::vector<std::string> args(1);
    std::size_t i = 0;
    bool inside = false;
    for (; i < line.size() && (inside || !blank(line[i])); ++i) {
        if (line[i] == '"')
            inside = !inside;
        else
            args[0] += line[i];
    }
    inside = false;
    for (;;) {
        while (i < line.size() && blank(line[i]))
            ++i;
        if (i == line.size())
            return args;
        std::string arg;
        while (i < line.size() && (inside || !blank(line[i]))) {
            std::size_t backslashes = 0;
            while (i < line.size() && line[i] == '\\') {
                ++backslashes;
                ++i;
            }
            if (i < line.size() && line[i] == '"') {
                // Backslashes before a quote are halved; an odd count makes the quote literal, so
                // two backslashes and a quote give one backslash and toggle the quotes.
                arg.append(backslashes / 2, '\\');
                if (backslashes % 2 == 1) {
                    arg += '"';
                } else if (inside && i + 1 < line.size() && line[i + 1] == '"') {
                    // The older rule: a literal quote, and the quotes end.
                    arg += '"';
                    ++i;
                    inside = false;
                } else {
                    inside = !inside;
                }
                ++i;
            } else {
                arg.append(backslashes, '\\');
                if (i < line.size() && (inside || !blank(line[i])))
                    arg += line[i++];
            }
        }
        args.push_back(arg);
    }
}

// The first mismatch wins: the current splitter is checked before the older one, and each message
// lists both vectors in brackets.
std::string checkForwarding(const std::string& raw, const std::vector<std::string>& leading,
                            const std::string& childLine)
{
    std::vector<std::string> expected = leading;
    if (!expected.empty())
        expected[0] = withoutQuotes(expected[0]);
    std::vector<std::string> forwarded = forwardedArguments(raw);
    expected.insert(expected.end(), forwarded.begin(), forwarded.end());
    std::vector<std::string> args = splitWindows(childLine);
    if (args != expected)
        return "the child receives" + listed(args) + "\nexpected" + listed(expected);
    std::vector<std::string> older = splitWindowsBefore2008(childLine);
    if (older != expected)
        return "a runtime of the older rule gives the child" + listed(older) + "\nexpected" + listed(expected);
    return "";
}

ForwardingCase forwardingCase(const std::string& bytes)
{
    ForwardingCase result;
    std::size_t last = bytes.rfind('\0');
    if (last == std::string::npos) {
        result.leading = {"C:\\perl\\Korvunperl.exe", "-IC:\\suite\\lib\\perl", "C:\\suite\\cmd\\tool.pl"};
        result.raw = bytes;
        return result;
    }
    result.raw = bytes.substr(last + 1);
    std::size_t start = 0;
    // Segments are cut at each NUL up to the last, keeping at most three: a NUL b NUL c gives
    // leading a and b and raw c, and one leading NUL gives one empty leading item.
    while (start <= last && result.leading.size() < 3) {
        std::size_t end = bytes.find('\0', start);
        result.leading.push_back(bytes.substr(start, end - start));
        start = end + 1;
    }
    return result;
}
