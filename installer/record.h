// The record of what the installer made in one cmd/ directory: a small text
// file beside the commands. Only what it names is ever pruned or removed,
// so hand-made files, links, copies and backups stay whatever they hold.
#pragma once

#include <map>
#include <string>

enum class CommandKind { Link, Copy };

// The name of the record in cmd/, and of the installer's lock file there.
inline constexpr char recordFileName[] = ".perllauncher-commands";
inline constexpr char lockFileName[] = ".perllauncher-commands.lock";

struct RecordedCommand {
    std::string name; // the file name as made
    CommandKind kind;
};

// Commands by name key (see nameKey: case-blind on Windows).
using CommandRecord = std::map<std::string, RecordedCommand>;

// The file's text: a header line, then one "KIND NAME" line a command, in
// which a backslash is written "\\" and a line feed "\n".
std::string formatRecord(const CommandRecord& record);

// Reads the text back, with keys made by keyOf. False (and an empty record)
// when the text is not a record.
template <typename KeyOf>
bool parseRecord(const std::string& text, KeyOf keyOf, CommandRecord& record);

bool parseRecordLine(const std::string& line, RecordedCommand& command);
bool isRecordHeader(const std::string& line);

template <typename KeyOf>
bool parseRecord(const std::string& text, KeyOf keyOf, CommandRecord& record)
{
    record.clear();
    std::size_t start = 0;
    bool first = true;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = text.substr(start, end - start);
        start = end + 1;
        if (first) {
            first = false;
            if (!isRecordHeader(line))
                return false;
            continue;
        }
        RecordedCommand command;
        if (!parseRecordLine(line, command)) {
            record.clear();
            return false;
        }
        record[keyOf(command.name)] = command;
    }
    return !first;
}
