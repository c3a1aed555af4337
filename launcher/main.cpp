#include "launcher/perllauncher.h"
#include "platform/platform.h"

int main(int argc, char** argv)
{
    // The raw command line is taken before Qt sees the arguments, so that
    // whatever Qt consumes is still forwarded to the script.
    platformSaveArguments(argc, argv);
    return perllauncher(argc, argv);
}
