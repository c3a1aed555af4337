// The one status type of the launcher. Its named values are the launcher's
// own statuses; a child's exit code travels in the same type, unchanged, so
// that it reaches the caller as the launcher's exit status.
#pragma once

#include <cstdint>

enum class [[nodiscard]] Status : std::int32_t {
    Ok = 0,
    NoMemory = 1,
    CantSpawn = 2,
    NoEnvironmentSpace = 7,
    NoTarget = 10,
    SystemError = 100, // its message is the system's text for an error number
};

constexpr std::int32_t statusCode(Status status)
{
    return static_cast<std::int32_t>(status);
}

constexpr Status statusFromCode(std::int32_t code)
{
    return static_cast<Status>(code);
}
