/*
 * Checks the status message table by number, including the fallback for numbers outside it, and
 * the mapping from Status values to their texts, comparing the untranslated strings.
 */
#include "messages/status_text.h"

#include <gtest/gtest.h>

namespace {

TEST(StatusMessage, TableAndFallback)
{
    // Each case pairs an input with the exact expected string, embedded line feeds and indentation
    // included.
    const struct {
        int number;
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
    // Streaming the number names the failing case in the test output.
    for (const auto& c : cases)
        EXPECT_STREQ(statusMessageText(c.number), c.message) << c.number;
}

// Statuses without an entry of their own must still yield a string: Ok, SystemError and
// PathTooLong get the fallback, and NoProgramName gets its text from texts.h.
TEST(StatusMessage, EachStatus)
{
    const struct {
        Status status;
        const char* message;
    } cases[] = {
        {Status::NoMemory, "No memory left"},
        {Status::NoChildStatus, "Can't spawnvp()"},
        {Status::NoEnvironmentSpace, "Not enough environment space"},
        {Status::NoTarget, "Cannot retrieve ORLTGT automatically,\n  please set ORLTGT variable"},
        {Status::NoProgramName, "Cannot tell which command this is: it was started without argument 0,\n"
                                "  please start it by its path or by its name through PATH"},
        // The system error's message is the system's text; a child that was
        // not started is reported where it happened.
        {Status::Ok, "No message for this error status"},
        {Status::SystemError, "No message for this error status"},
        {Status::PathTooLong, "No message for this error status"},
    };
    // The numeric code from statusCode names the failing case.
    for (const auto& c : cases)
        EXPECT_STREQ(statusMessage(c.status), c.message) << statusCode(c.status);
}

} // namespace
