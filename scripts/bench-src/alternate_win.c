/* The Windows counterpart of alternate.c, run under Wine: times commands
   started in turn with CreateProcess, run 1 of every command, then run 2 of
   every command, and so on, the order rotating every turn. Each run is timed
   from CreateProcess to the end of the wait, with standard output and error
   on NUL.

     alternate_win RUNS COMMAND...      (each COMMAND a whole command line;
                                         its first word is the program)

   Prints, per command, the median of its fastest quarter of runs in ms. */
#include <windows.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static int ascending(const void* a, const void* b)
{
    double x = *(const double*)a, y = *(const double*)b;
    return x < y ? -1 : x > y;
}

int main(int argc, char** argv)
{
    int runs = argc > 2 ? atoi(argv[1]) : 0;
    int count = argc - 2;
    if (runs < 4) {
        fputs("usage: alternate_win RUNS(>=4) COMMAND...\n", stderr);
        return 2;
    }
    double* times = calloc((size_t)runs * (size_t)count, sizeof *times);
    char** programs = calloc((size_t)count, sizeof *programs);
    if (!times || !programs)
        return 1;
    for (int c = 0; c < count; ++c) {
        programs[c] = _strdup(argv[2 + c]);
        char* blank = strchr(programs[c], ' ');
        if (blank)
            *blank = '\0';
    }
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, NULL, TRUE};
    HANDLE nul = CreateFileA("NUL", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, OPEN_EXISTING, 0, NULL);
    if (nul == INVALID_HANDLE_VALUE)
        return 1;
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    const int warmup = 10;
    for (int run = -warmup; run < runs; ++run) {
        for (int k = 0; k < count; ++k) {
            int c = (k + run + warmup) % count;
            STARTUPINFOA startup;
            memset(&startup, 0, sizeof startup);
            startup.cb = sizeof startup;
            startup.dwFlags = STARTF_USESTDHANDLES;
            startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
            startup.hStdOutput = nul;
            startup.hStdError = nul;
            PROCESS_INFORMATION process;
            char line[32768];
            snprintf(line, sizeof line, "%s", argv[2 + c]);
            LARGE_INTEGER start, end;
            QueryPerformanceCounter(&start);
            if (!CreateProcessA(programs[c], line, NULL, NULL, TRUE, 0, NULL, NULL, &startup, &process)) {
                fprintf(stderr, "%s: CreateProcess failed (%lu)\n", programs[c], GetLastError());
                return 1;
            }
            WaitForSingleObject(process.hProcess, INFINITE);
            QueryPerformanceCounter(&end);
            DWORD code = 1;
            GetExitCodeProcess(process.hProcess, &code);
            CloseHandle(process.hThread);
            CloseHandle(process.hProcess);
            if (code != 0) {
                fprintf(stderr, "%s: did not exit with 0 (%lu)\n", programs[c], code);
                return 1;
            }
            if (run >= 0)
                times[(size_t)c * runs + run] = (double)(end.QuadPart - start.QuadPart) * 1e3 / (double)frequency.QuadPart;
        }
    }
    for (int c = 0; c < count; ++c) {
        double* own = times + (size_t)c * runs;
        qsort(own, (size_t)runs, sizeof *own, ascending);
        int quarter = runs / 4;
        double median = quarter % 2 ? own[quarter / 2] : (own[quarter / 2 - 1] + own[quarter / 2]) / 2;
        printf("%.4f\n", median);
    }
    return 0;
}
