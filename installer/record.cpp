#include "installer/record.h"

namespace {

constexpr char header[] = "# install-commands: the commands it made here (KIND NAME a line)";

} // namespace

std::string formatRecord(const CommandRecord& record)
{
    std::string text = header;
    text += '\n';
    for (const auto& entry : record) {
        text += entry.second.kind == CommandKind::Link ? "link " : "copy ";
        for (char c : entry.second.name) {
            if (c == '\\')
                text += "\\\\";
            else if (c == '\n')
                text += "\\n";
            else
                text += c;
        }
        text += '\n';
    }
    return text;
}

bool isRecordHeader(const std::string& line)
{
    return line == header;
}

bool parseRecordLine(const std::string& line, RecordedCommand& command)
{
    if (line.compare(0, 5, "link ") == 0)
        command.kind = CommandKind::Link;
    else if (line.compare(0, 5, "copy ") == 0)
        command.kind = CommandKind::Copy;
    else
        return false;
    command.name.clear();
    for (std::size_t i = 5; i < line.size(); ++i) {
        if (line[i] != '\\') {
            command.name += line[i];
            continue;
        }
        if (++i == line.size())
            return false;
        if (line[i] == '\\')
            command.name += '\\';
        else if (line[i] == 'n')
            command.name += '\n';
        else
            return false;
    }
    return !command.name.empty() && command.name.find('/') == std::string::npos;
}
