// The launcher's own statuses. A child's exit code is never one of them: it
// travels in the outcome of the launch.
#pragma once

#include <cstdint>

enum class [[nodiscard]] Status : std::int32_t {
    Ok = 0,
    NoMemory = 1,
    NoChildStatus = 2, // the child's exit status could not be had (none read,
                       // or -1); its message is "Can't spawnvp()"
    NoEnvironmentSpace = 7,
    NoTarget = 10,
    SystemError = 100, // its message is the system's text for an error number
    PathTooLong = 101, // inside the launch plan only: the script's path is
                       // refused for its length, and the launch ends as a
                       // child that was not started (status 1)
    NoProgramName = 102, // started without argument 0, so no command name:
                         // the process ends with 10, as without a target,
                         // but with a message that gives this cause's fix
};

// A system error number and whose numbering it is: the C runtime's errno
// (a failed write to a standard stream), or the system's own (GetLastError
// on Windows; errno again on POSIX).
struct SystemError {
    enum class Source { Runtime, System };
    Source source = Source::System;
    int number = 0; // 0: no system error

    static SystemError runtime(int number) { return {Source::Runtime, number}; }
    static SystemError system(int number) { return {Source::System, number}; }
};

// The status's number, which selects its message.
constexpr std::int32_t statusCode(Status status)
{
    return static_cast<std::int32_t>(status);
}
