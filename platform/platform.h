// The thin layer over the operating system. Only plain types cross this
// interface; each concern has a header here and one implementation file a
// system (NAME_posix.cpp, NAME_win32.cpp), and CMake picks the system's.
#pragma once

#include "platform/console.h"
#include "platform/environment.h"
#include "platform/filesystem.h"
#include "platform/paths.h"
#include "platform/process.h"
