// The forwarding promise of the child command line, written independently of
// the builder: each token of the launcher's command-line tail reaches a child
// that splits by the Windows C runtime rules as one argument, the token's own
// text with its runs of double quotes shortened. Tokens with a tab, or with a
// '>' inside double quotes, are outside that promise.
#pragma once

#include <string>
#include <vector>

struct TailToken {
    std::string text;
    bool outsidePromise;
};

// Tokens after the launcher's own first token, empty ones left out.
std::vector<TailToken> tailTokens(const std::string& raw);

// The token with each run of quotes cut to its first quote (and the second
// when the run directly follows a backslash).
std::string shortenedQuoteRuns(const std::string& token);

// Splits a command line as the Windows C runtime does.
std::vector<std::string> splitWindows(const std::string& line);

// Empty when the child line built from raw with the given leading items
// keeps the promise; otherwise a description of what broke.
std::string checkForwarding(const std::string& raw, const std::vector<std::string>& leading,
                            const std::string& childLine);
