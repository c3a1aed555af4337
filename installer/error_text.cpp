// The system's reason for an installer error: the platform's text, the one
// both programs give for a system error number.
#include "installer/system.h"

#include "platform/console.h"

#include <new>

std::string fsErrorText(FsError error)
{
    OwnedString text;
    if (platformErrorText(SystemError::system(error.code), text) != Status::Ok)
        throw std::bad_alloc();
    return text.get();
}
