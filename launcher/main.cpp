#include "launcher/perllauncher.h"
#include "platform/platform.h"

int main(int argc, char** argv)
{
    // Before anything opens a file: a closed standard descriptor must not
    // be taken by one of the launcher's own files (Qt's event descriptor).
    platformGuardStandardDescriptors();
    return perllauncher(argc, argv);
}
