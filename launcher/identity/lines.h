// The line forms in which the launcher writes its messages. Every text is
// translated when it is written; %1 and %2 take 8-bit arguments in the local
// encoding, and the result is written in the local 8-bit encoding.
#pragma once

#include "launcher/identity/messages.h"

#include <QString>

#include <cstdio>

// Translation of the current product variant's short product name.
QString identityLabel();

// The translated message with %1 and %2 replaced in one pass, so that an
// argument that itself holds "%2" is never substituted again.
QString formatMessage(const MessageText& message, const char* arg1 = nullptr, const char* arg2 = nullptr);

// "<label> <program> - <message>"; the message brings its own line feed.
void writeIdentityLine(std::FILE* stream, const MessageText& message, const char* arg1 = nullptr,
                       const char* arg2 = nullptr);

// "<label> <program> - <message>\n".
void writeVersionIdentityLine(std::FILE* stream, const MessageText& message);

// "<label> <program> - <ERROR:> <status message>\n".
void writeErrorLine(std::FILE* stream, int status);

// The translated text alone, every byte as it is; %1 takes arg1's own bytes.
void writeBareText(std::FILE* stream, const MessageText& message, const char* arg1 = nullptr);
