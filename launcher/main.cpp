#include "launcher/perllauncher.h"
#include "launcher/version.h"
#include "platform/platform.h"

int main(int argc, char** argv)
{
    // The raw command line is taken before Qt sees the arguments, so that
    // whatever Qt consumes is still forwarded to the script.
    platformSaveArguments(argc, argv);
    // The command installer finds launchers by their marker; a store to a
    // volatile keeps the linker from dropping it as unreferenced.
    const char* volatile marker = launcherMarker;
    static_cast<void>(marker);
    return perllauncher(argc, argv);
}
