#include "launcher/perllauncher.h"
#include "launcher/version.h"
#include "platform/platform.h"

int main(int argc, char** argv)
{
    // Before anything opens a file: a closed standard descriptor must not
    // be taken by one of the launcher's own files (Qt's event descriptor).
    platformGuardStandardDescriptors();
    // The command installer finds launchers by their marker; a store to a
    // volatile keeps the linker from dropping it as unreferenced.
    const char* volatile marker = launcherMarker;
    static_cast<void>(marker);
    return perllauncher(argc, argv);
}
