// How a launch ended: the status the launcher returns, or the signal that
// ended the child, by which the launcher is to end too.
#pragma once

#include "base/status.h"

struct LaunchEnd {
    Status status;
    int deathSignal = 0; // 0: the child did not die by a signal
};
