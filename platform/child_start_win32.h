// The one way the Windows launcher starts a child, the script and the
// catalog helper alike: suspended, put into a job that ends with the
// launcher, then resumed, with the handles it may inherit named.
#pragma once

#include "platform/scoped_handle.h"
#include "platform/wide_text.h"

#include <windows.h>

// What of the child's own children the job holds.
enum class JobReach {
    // The child alone: what it starts leaves the job silently, so that a
    // program the script leaves running on purpose is never touched.
    ChildOnly,
    // Everything the child starts stays in the job and ends with it: the
    // helper leaves nothing behind.
    WholeTree,
};

// The child's standard handles, each inheritable (or null); the child
// inherits these and no other handle.
struct StandardHandles {
    HANDLE input, output, error;
};

struct ChildStart {
    const wchar_t* application; // never searched for
    wchar_t* commandLine;       // CreateProcessW may write into it
    JobReach reach;
    // Null: the child shares the launcher's standard handles and inherits
    // every inheritable handle, as a program started by the launcher's caller
    // would (the script; its caller may have passed it a handle by number).
    const StandardHandles* handles;
    DWORD flags; // creation flags beyond those of the start itself
};

// Declared in this order, the owners close the child's handle before the
// job, which ends whatever of the child is still in it.
struct StartedChild {
    // Null when the system gives no such job (before Windows 8 a launcher
    // that runs in a job of its caller's could not have one): the child then
    // runs outside any job of the launcher's.
    OwnedHandle job;
    OwnedHandle process;
};

// Starts the child. Returns 0, or the system's error number when it could
// not be started (nothing of it runs then).
DWORD startChild(const ChildStart& start, StartedChild& child);

// The program's path as CreateProcessW takes it: as it is below MAX_PATH;
// beyond, its short (8.3) form where the volume has one that is shorter
// than MAX_PATH, else the full path with the prefix that lifts the limit.
// Null when memory ran out or the path has no full form.
WideString startablePath(const char* program);
