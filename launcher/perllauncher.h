// The launcher's entry: start-up, version query, option scan, exports and
// the launch of the script.
#pragma once

#include "base/alloc.h"
#include "base/status.h"
#include "platform/platform.h"

// Where the launcher learns the path of its running image.
using ImageLookup = Status (*)(OwnedString& path);

// Runs the launcher once; returns the process exit status. When the child
// died by a signal, the launcher ends by the same signal instead (POSIX).
int runLauncher(int argc, char** argv, ImageLookup findImage = platformLauncherImage);
