#include "launcher/perllauncher.h"

int main(int argc, char** argv)
{
    return perllauncher(argc, argv);
}
