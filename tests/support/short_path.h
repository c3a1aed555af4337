// The short (8.3) form of an existing path where the platform gives one,
// else the path itself: what the launcher's short-path conversion yields.
#pragma once

#include <string>

std::string shortForm(const std::string& path);
