#include "platform/scoped_handle.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

bool isOpen(int fd)
{
    return fcntl(fd, F_GETFD) != -1;
}

// The descriptor kind: -1 is none, and the system's descriptor is closed
// when its owner ends, not before and not by the one it was moved from.
TEST(Descriptor, ClosesTheSystemsDescriptorOnce)
{
    EXPECT_EQ(Descriptor().get(), -1);
    EXPECT_FALSE(Descriptor());
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    {
        Descriptor readEnd(fds[0]);
        Descriptor writeEnd(fds[1]);
        {
            Descriptor moved(std::move(readEnd));
            EXPECT_TRUE(isOpen(fds[0]));
        }
        EXPECT_FALSE(isOpen(fds[0]));
        EXPECT_EQ(errno, EBADF);
        EXPECT_EQ(writeEnd.release(), fds[1]);
    }
    EXPECT_TRUE(isOpen(fds[1]));
    Descriptor writeEnd(fds[1]);
    EXPECT_TRUE(writeEnd.close());
    EXPECT_FALSE(isOpen(fds[1]));
}

} // namespace
