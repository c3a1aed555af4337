#include "messages/status_text.h"

#include <QtGlobal>

namespace {

// Index 0 is the fallback for every status without an entry.
const char* const messages[] = {
    QT_TRANSLATE_NOOP("Message", "No message for this error status"),
    QT_TRANSLATE_NOOP("Message", "No memory left"),
    QT_TRANSLATE_NOOP("Message", "Can't spawnvp()"),
    QT_TRANSLATE_NOOP("Message", "Can't fork()"),
    QT_TRANSLATE_NOOP("Message", "Can't execvp()"),
    QT_TRANSLATE_NOOP("Message", "Child exit on uncatched signal"),
    QT_TRANSLATE_NOOP("Message", "Child unknown exit"),
    QT_TRANSLATE_NOOP("Message", "Not enough environment space"),
    QT_TRANSLATE_NOOP("Message", "Bad installation; expecting this binary in a 'cmd' directory"),
    QT_TRANSLATE_NOOP("Message", "Error during perl script run"),
    QT_TRANSLATE_NOOP("Message", "Cannot retrieve ORLTGT automatically,\n  please set ORLTGT variable"),
};

constexpr int messageCount = sizeof messages / sizeof messages[0];

} // namespace

const char* statusMessage(Status status)
{
    std::int32_t code = statusCode(status);
    if (code >= 1 && code < messageCount)
        return messages[code];
    return messages[0];
}
