/*
 * Turns the installer's list of made commands into the record's text and back. formatRecord writes
 * the header, then one tab-separated line per command, with names and link texts escaped.
 * parseRecord picks the line parser from the first line, so an older record's entries come back
 * with nothing known of what they were made as. The escaping keeps tabs and line feeds out of
 * every field, so the tabs and line ends can split the text.
 */
#include "installer/record.h"

namespace {

// parseRecord accepts a text only when its first line equals this header or olderHeader exactly.
constexpr char header[] = "# install-commands: the commands it made here (KIND, NAME, MADE AS a line, tab-separated)";
// What versions without the size and digest of copies wrote.
constexpr char olderHeader[] = "# install-commands: the commands it made here (KIND NAME a line)";

void appendEscaped(std::string& text, const std::string& value)
{
    // unescape reverses this. For example, a name "a", tab, "b" is written as the four characters
    // a\tb.
    for (char c : value) {
        if (c == '\\')
            text += "\\\\";
        else if (c == '\n')
            text += "\\n";
        else if (c == '\t')
            text += "\\t";
        else
            text += c;
    }
}

bool unescape(const std::string& text, std::string& value)
{
    value.clear();
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            value += text[i];
            continue;
        }
        // A backslash at the very end, or one before any letter but \, n or t, makes the line
        // unreadable.
        if (++i == text.size())
            return false;
        if (text[i] == '\\')
            value += '\\';
        else if (text[i] == 'n')
            value += '\n';
        else if (text[i] == 't')
            value += '\t';
        else
            return false;
    }
    return true;
}

bool parseKind(const std::string& word, CommandKind& kind)
{
    if (word == "link")
        kind = CommandKind::Link;
    else if (word == "copy")
        kind = CommandKind::Copy;
    else
        return false;
    return true;
}

bool isHexDigest(const std::string& text)
{
    // Only the 64 lowercase hexadecimal digits that formatRecord writes are accepted.
    if (text.size() != 64)
        return false;
    for (char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    return true;
}

// "copy" details: the size in decimal, a blank, the digest.
bool parseCopyDetails(const std::string& text, RecordedCommand& command)
{
    const std::size_t blank = text.find(' ');
    // At least one and at most 20 characters stand before the blank, and all of them must be
    // digits. For example, "12 " plus a digest gives size 12.
    if (blank == 0 || blank == std::string::npos || blank > 20 || !isHexDigest(text.substr(blank + 1)))
        return false;
    std::uint64_t size = 0;
    for (std::size_t i = 0; i < blank; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return false;
        size = size * 10 + static_cast<unsigned>(text[i] - '0');
    }
    command.size = size;
    command.digest = text.substr(blank + 1);
    return true;
}

bool parseLine(const std::string& line, RecordedCommand& command)
{
    const std::size_t first = line.find('\t');
    const std::size_t second = first == std::string::npos ? first : line.find('\t', first + 1);
    // There must be exactly two tabs. Escaping leaves no tab inside a field, so a third tab means
    // the line is not a record line.
    if (second == std::string::npos || line.find('\t', second + 1) != std::string::npos)
        return false;
    if (!parseKind(line.substr(0, first), command.kind)
        || !unescape(line.substr(first + 1, second - first - 1), command.name) || command.name.empty())
        return false;
    // Empty details: an entry carried over from an older record.
    const std::string details = line.substr(second + 1);
    if (details.empty())
        return true;
    // Copy details are digits and hexadecimal, written unescaped.
    if (command.kind == CommandKind::Copy)
        return parseCopyDetails(details, command);
    return unescape(details, command.target);
}

bool parseOlderLine(const std::string& line, RecordedCommand& command)
{
    const std::size_t blank = line.find(' ');
    // The first blank ends the kind. Everything after it, blanks included, is the escaped name.
    return blank != std::string::npos && parseKind(line.substr(0, blank), command.kind)
        && unescape(line.substr(blank + 1), command.name) && !command.name.empty();
}

} // namespace

std::string formatRecord(const std::vector<RecordedCommand>& commands)
{
    std::string text = header;
    text += '\n';
    for (const RecordedCommand& command : commands) {
        text += command.kind == CommandKind::Link ? "link\t" : "copy\t";
        appendEscaped(text, command.name);
        text += '\t';
        if (command.kind == CommandKind::Link)
            appendEscaped(text, command.target);
        else if (command.madeAsKnown())
            text += std::to_string(command.size) + ' ' + command.digest;
        text += '\n';
    }
    return text;
}

bool parseRecord(const std::string& text, std::vector<RecordedCommand>& commands)
{
    commands.clear();
    const std::size_t headerEnd = text.find('\n');
    const std::string firstLine = text.substr(0, headerEnd);
    const bool older = firstLine == olderHeader;
    if (!older && firstLine != header)
        return false;
    // A header with no line feed after it gives an empty list.
    std::size_t start = headerEnd == std::string::npos ? text.size() : headerEnd + 1;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        RecordedCommand command;
        // One bad line clears every entry read so far, so the caller never sees a partial list.
        if (!(older ? parseOlderLine : parseLine)(text.substr(start, end - start), command)) {
            commands.clear();
            return false;
        }
        commands.push_back(command);
        // A final line feed sets start to text.size() and ends the loop, while an empty line
        // inside the text has no tabs and fails.
        start = end + 1;
    }
    return true;
}
