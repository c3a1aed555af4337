// Holds a file open for a while, as a running program or another tool
// would: hold_file FILE share|noshare SECONDS opens FILE for reading, with
// or without delete sharing, says "holding" and waits.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv)
{
    if (argc != 4)
        return 2;
    const DWORD share = FILE_SHARE_READ | (std::strcmp(argv[2], "share") == 0 ? FILE_SHARE_DELETE : 0);
    HANDLE file = CreateFileA(argv[1], GENERIC_READ, share, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        std::printf("cannot open: %lu\n", GetLastError());
        return 1;
    }
    std::printf("holding\n");
    std::fflush(stdout);
    Sleep(static_cast<DWORD>(std::atoi(argv[3])) * 1000);
    CloseHandle(file);
    return 0;
}
