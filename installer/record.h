// The record of what the installer made in one cmd/ directory: a small text
// file beside the commands. Only what it names, and only while it is still
// as made, is ever pruned or removed, so hand-made files, links, copies and
// backups stay whatever they hold.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum class CommandKind { Link, Copy };

// The name of the record in cmd/, and of the installer's lock file there.
inline constexpr char recordFileName[] = ".perllauncher-commands";
inline constexpr char lockFileName[] = ".perllauncher-commands.lock";

struct RecordedCommand {
    std::string name; // the file name as made
    CommandKind kind = CommandKind::Link;
    // What it was made as: a link's text (the launcher file it leads to), a
    // copy's size and SHA-256. Empty for an entry of an older record, which
    // did not keep them.
    std::string target;
    std::uint64_t size = 0;
    std::string digest;

    bool madeAsKnown() const { return kind == CommandKind::Link ? !target.empty() : !digest.empty(); }
};

// The file's text: a header line, then one line a command, its kind, name
// and what it was made as, separated by tabs; in a name or link text a
// backslash is written "\\", a tab "\t" and a line feed "\n". What an
// entry of an older record was made as stays unknown: empty.
std::string formatRecord(const std::vector<RecordedCommand>& commands);

// Reads the text back: this version's record, or an older one ("KIND NAME"
// lines, nothing known of what each was made as). False (and no commands)
// when the text is not a record. Names are taken as written: which of them
// count is the caller's to judge.
bool parseRecord(const std::string& text, std::vector<RecordedCommand>& commands);
