#include "support/forwarding.h"

#include "platform/windows_args.h"

std::vector<TailToken> tailTokens(const std::string& raw)
{
    std::vector<TailToken> tokens;
    std::size_t i = 0;
    bool first = true;
    while (i < raw.size() || first) {
        while (!first && i < raw.size() && raw[i] == ' ')
            ++i;
        TailToken token{"", false};
        bool inside = false;
        std::size_t backslashes = 0;
        for (; i < raw.size() && (raw[i] != ' ' || inside); ++i) {
            char c = raw[i];
            if (c == '"' && backslashes % 2 == 0)
                inside = !inside;
            if (c == '\t' || (c == '>' && inside))
                token.outsidePromise = true;
            backslashes = c == '\\' ? backslashes + 1 : 0;
            token.text += c;
        }
        if (!first && !token.text.empty())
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

std::vector<std::string> splitWindows(const std::string& line)
{
    std::vector<char> buffer(windowsSplitBufferSize(line.size()));
    std::vector<char*> argv(windowsSplitSlotCount(line.size()));
    int argc = windowsSplitCommandLine(line.c_str(), buffer.data(), argv.data());
    return std::vector<std::string>(argv.begin(), argv.begin() + argc);
}

std::string checkForwarding(const std::string& raw, const std::vector<std::string>& leading,
                            const std::string& childLine)
{
    std::string prefix;
    for (const std::string& item : leading)
        prefix += "\"" + item + "\" ";
    if (childLine.compare(0, prefix.size(), prefix) != 0)
        return "the line does not begin with the quoted leading items";
    std::vector<std::string> args = splitWindows(childLine);
    if (args.size() < leading.size() || !std::equal(leading.begin(), leading.end(), args.begin()))
        return "the leading items do not split back intact";
    std::vector<TailToken> tokens = tailTokens(raw);
    std::vector<std::string> expected;
    for (const TailToken& t : tokens) {
        if (t.outsidePromise)
            return "";
        expected.push_back(shortenedQuoteRuns(t.text));
    }
    std::vector<std::string> forwarded(args.begin() + static_cast<long>(leading.size()), args.end());
    if (forwarded == expected)
        return "";
    std::string message = "forwarded arguments differ:";
    for (const std::string& f : forwarded)
        message += " [" + f + "]";
    message += " expected:";
    for (const std::string& e : expected)
        message += " [" + e + "]";
    return message;
}
