#include "launcher/perllauncher.h"
#include "launcher/version.h"
#include "platform/platform.h"

#include <cstdio>
#include <cstdlib>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

int main(int argc, char** argv)
{
    // Before anything opens a file: a closed standard descriptor must not
    // be taken by one of the launcher's own files (a pipe to the catalog
    // helper).
    platformGuardStandardDescriptors();
    // A report that cannot be written must not end the launcher: with
    // pipefail its caller would see 141 instead of the script's status.
    platformReportBrokenPipes();
    // The command installer finds launchers by their marker; a store to a
    // volatile keeps the linker from dropping it as unreferenced.
    const char* volatile marker = launcherMarker;
    static_cast<void>(marker);
    // Where the runtime's own vector may fall short of the command line
    // (Windows), the launcher splits the whole line itself; should that
    // fail for want of memory, the runtime's vector still serves.
    SplitArgumentStorage store;
    static_cast<void>(platformOwnArguments(store, argc, argv, ArgumentRules::Runtime));
    int status = runLauncher(argc, argv);
    // Everything the launcher owns is released by now. The static
    // destructors of the C++ library would only page in code that every
    // suite command then pays for at exit, so the process ends here once its
    // streams are flushed.
    std::fflush(stdout);
    std::fflush(stderr);
#if defined(__SANITIZE_ADDRESS__)
    // The leak check that the sanitizer otherwise runs at exit.
    __lsan_do_leak_check();
#endif
    std::_Exit(status);
}
