// Launcher statuses and their messages.
#pragma once

// A signed 32-bit status: 0 is success; 1 to 10 and 100 have messages.
using LauncherStatus = int;

constexpr LauncherStatus STATUS_NO_MEMORY = 1;
constexpr LauncherStatus STATUS_CANT_SPAWN = 2;
constexpr LauncherStatus STATUS_NO_ENVIRONMENT_SPACE = 7;
constexpr LauncherStatus STATUS_NO_TARGET = 10;
constexpr LauncherStatus STATUS_SYSTEM_ERROR = 100;

// The untranslated message of a status (context "Message"); status 100 gives
// the system's text for the saved system error number.
const char* statusMessage(LauncherStatus status);
