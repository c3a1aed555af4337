#include "messages/status_text.h"

#include <gtest/gtest.h>

namespace {

TEST(StatusMessage, TableAndFallback)
{
    const struct {
        int status;
        const char* message;
    } cases[] = {
        {1, "No memory left"},
        {2, "Can't spawnvp()"},
        {7, "Not enough environment space"},
        {8, "Bad installation; expecting this binary in a 'cmd' directory"},
        {10, "Cannot retrieve ORLTGT automatically,\n  please set ORLTGT variable"},
        {0, "No message for this error status"},
        {-1, "No message for this error status"},
        {11, "No message for this error status"},
        {99, "No message for this error status"},
        {100, "No message for this error status"},
        {101, "No message for this error status"},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(statusMessage(statusFromCode(c.status)), c.message) << c.status;
}

} // namespace
