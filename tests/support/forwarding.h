// The forwarding promise of the child command line, written independently of
// the builder: a child that splits its line by the Windows C runtime rules
// receives each leading item as one argument (the first without its double
// quotes, which the runtime's program-name rule drops), then each token of
// the launcher's command-line tail as one argument, the token's own text with
// its runs of double quotes shortened, whatever bytes the items and tokens
// hold and whatever stands beside them; and it does so under the older
// runtime rule as well.
#pragma once

#include <string>
#include <vector>

// Tokens after the launcher's own first token, empty ones left out. A token
// ends at a space or tab outside double quotes; a quote after an odd
// backslash run is literal. The first token is read as a program name:
// every quote toggles, backslashes escape nothing.
std::vector<std::string> tailTokens(const std::string& raw);

// The token with each run of quotes cut to its first quote (and the second
// when the run directly follows a backslash).
std::string shortenedQuoteRuns(const std::string& token);

// What the child receives after its leading items for the raw line.
std::vector<std::string> forwardedArguments(const std::string& raw);

// Splits a command line as the Windows C runtime does since 2008: "" met
// inside quotes is one literal quote, and the quotes stay open.
std::vector<std::string> splitWindows(const std::string& line);

// Splits a command line by the older rule of the system's msvcrt.dll (which
// MinGW-built programs link) and of CommandLineToArgvW after argument 0: ""
// met inside quotes is one literal quote, and the quotes close.
std::vector<std::string> splitWindowsBefore2008(const std::string& line);

// Empty when the child line built from raw with the given leading items
// keeps the promise; otherwise a description of what broke.
std::string checkForwarding(const std::string& raw, const std::vector<std::string>& leading,
                            const std::string& childLine);

// A fuzz input read as one case: the segments before the last NUL byte are
// leading items (the first three of them), the last segment is the raw line.
// Without a NUL the leading items are Windows-like paths.
struct ForwardingCase {
    std::vector<std::string> leading;
    std::string raw;
};
ForwardingCase forwardingCase(const std::string& bytes);
