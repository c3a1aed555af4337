// POSIX text output, error text and the standard descriptors.
#include "platform/console.h"

#include "base/strings.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

bool platformWriteText(std::FILE* stream, const char* text)
{
    return std::fputs(text, stream) != EOF;
}

Status platformErrorText(SystemError error, OwnedString& text)
{
    // The C runtime's numbers are the system's.
    return stringDuplicate(text, std::strerror(error.number));
}

void platformGuardStandardDescriptors()
{
    // One call asks about all three (a closed one reports POLLNVAL), as
    // every command pays for it; the descriptor-by-descriptor test serves
    // only when poll itself fails.
    pollfd standard[3] = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}};
    bool polled = poll(standard, 3, 0) >= 0;
    for (int descriptor = 0; descriptor <= 2; ++descriptor) {
        bool closed = polled ? (standard[descriptor].revents & POLLNVAL) != 0
                             : fcntl(descriptor, F_GETFD) == -1 && errno == EBADF;
        if (!closed)
            continue;
        // Open for the other direction: the launcher's own reads of 0 and
        // writes to 1 and 2 then fail with EBADF, as on the closed
        // descriptor. open takes the lowest free number, which is this one:
        // the lower ones are open by now.
        if (open("/dev/null", (descriptor == 0 ? O_WRONLY : O_RDONLY) | O_CLOEXEC) != descriptor)
            return;
    }
}
