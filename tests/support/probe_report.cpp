/*
 * Parses the probe's text report back into a ProbeReport, reading each output line by its prefix
 * and undoing the probe's %XX escapes.
 */
#include "support/probe_report.h"

#include <sstream>

namespace {

std::string unescape(const std::string& text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Only a '%' with two bytes after it is decoded as a hex pair; otherwise the '%' is copied
        // as is.
        if (text[i] == '%' && i + 2 < text.size()) {
            out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

} // namespace

std::string withoutCarriageReturns(std::string text)
{
    std::string out;
    for (char c : text)
        if (c != '\r')
            out += c;
    return out;
}

ProbeReport parseProbe(const std::string& out)
{
    ProbeReport report;
    std::istringstream lines(withoutCarriageReturns(out));
    std::string line;
    while (std::getline(lines, line)) {
        std::size_t eq = line.find('=');
        // A cmdline= line marks that the probe ran; unset variables come as "NAME unset" lines
        // without '=', so they stay out of vars, and unknown lines are skipped.
        if (line.rfind("cmdline=", 0) == 0) {
            report.ran = true;
            report.commandLine = unescape(line.substr(8));
        } else if (line.rfind("arg[", 0) == 0) {
            report.args.push_back(unescape(line.substr(eq + 1)));
        } else if (line.rfind("split[", 0) == 0) {
            report.split.push_back(unescape(line.substr(eq + 1)));
        } else if (line.rfind("shell[", 0) == 0) {
            report.shell.push_back(unescape(line.substr(eq + 1)));
        } else if (line.rfind("older[", 0) == 0) {
            report.older.push_back(unescape(line.substr(eq + 1)));
        } else if (line.rfind("ORL", 0) == 0 && eq != std::string::npos) {
            report.vars[line.substr(0, eq)] = unescape(line.substr(eq + 1));
        }
    }
    return report;
}
