// Which names the installer takes as a command's file name: the ones the
// naming rule can give a script, and that the system then opens as one plain
// file in cmd/. A record entry or a script whose command breaks this rule is
// never acted on, so a record written by hand cannot reach beyond cmd/, into
// a stream or a device, or to a file the installer could not have made.
#pragma once

#include <string>

// Why name is no plain command name, as words that follow "the name"
// ("holds a path separator"), or the empty text when it is one. Separators
// and control characters are refused everywhere; windowsNames adds what
// Windows reads into a name: streams, a trailing dot or blank, characters
// it refuses, text that is not UTF-8 and the reserved device names.
std::string commandNameProblem(const std::string& name, bool windowsNames);

// The name fit to show on one line: control characters and bytes that are
// not UTF-8 written as \xNN, a backslash as it is.
std::string printableName(const std::string& name);
