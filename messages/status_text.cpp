/*
 * Holds the launcher's status messages in a table addressed by number and maps a Status onto that
 * table, sending NoProgramName to its own text from texts.h instead.
 */
#include "messages/status_text.h"

#include "messages/texts.h"
#include "messages/translatable.h"

namespace {

// Index 0 is the fallback for every status without an entry.
const char* const messages[] = {
    LAUNCHER_TEXT("Message", "No message for this error status"),
    LAUNCHER_TEXT("Message", "No memory left"),
    LAUNCHER_TEXT("Message", "Can't spawnvp()"),
    LAUNCHER_TEXT("Message", "Can't fork()"),
    LAUNCHER_TEXT("Message", "Can't execvp()"),
    LAUNCHER_TEXT("Message", "Child exit on uncatched signal"),
    LAUNCHER_TEXT("Message", "Child unknown exit"),
    LAUNCHER_TEXT("Message", "Not enough environment space"),
    LAUNCHER_TEXT("Message", "Bad installation; expecting this binary in a 'cmd' directory"),
    LAUNCHER_TEXT("Message", "Error during perl script run"),
    LAUNCHER_TEXT("Message", "Cannot retrieve ORLTGT automatically,\n  please set ORLTGT variable"),
};

// The fallback is counted too, so with eleven entries the numbers that reach their own text are 1
// to 10.
constexpr int messageCount = sizeof messages / sizeof messages[0];

} // namespace

const char* statusMessageText(int number)
{
    // Zero and negative numbers share the fallback with numbers past the table, such as 11 or 99.
    if (number >= 1 && number < messageCount)
        return messages[number];
    return messages[0];
}

const char* statusMessage(Status status)
{
    // NoProgramName's text is not in the table, so its numeric code is never looked up here.
    if (status == Status::NoProgramName)
        return msgNoProgramName.text.source;
    return statusMessageText(statusCode(status));
}
