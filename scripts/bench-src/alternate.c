/* Times commands started in turn: run 1 of every command, then run 2 of
   every command, and so on, so that a shared machine's drift reaches all of
   them alike (timing each command's runs in a block lets a busy minute fall
   on one command only). The order rotates every turn (turn t starts with
   command t mod N), so that no command always runs right after the same
   neighbour. Each run is timed from spawn to reap, with standard output and
   error on /dev/null.

     alternate RUNS COMMAND...      (a COMMAND's words are split on blanks)

   Prints, per command, the median of its fastest quarter of runs in ms. */
#include <fcntl.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>

extern char** environ;

static int ascending(const void* a, const void* b)
{
    double x = *(const double*)a, y = *(const double*)b;
    return x < y ? -1 : x > y;
}

static double now_ms(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

int main(int argc, char** argv)
{
    int runs = argc > 2 ? atoi(argv[1]) : 0;
    int count = argc - 2;
    if (runs < 4) {
        fputs("usage: alternate RUNS(>=4) COMMAND...\n", stderr);
        return 2;
    }
    char*** words = calloc((size_t)count, sizeof *words);
    double* times = calloc((size_t)runs * (size_t)count, sizeof *times);
    if (!words || !times)
        return 1;
    for (int c = 0; c < count; ++c) {
        words[c] = calloc(strlen(argv[2 + c]) / 2 + 2, sizeof(char*));
        if (!words[c])
            return 1;
        int n = 0;
        for (char* word = strtok(argv[2 + c], " \t"); word; word = strtok(NULL, " \t"))
            words[c][n++] = word;
        if (n == 0)
            return 2;
    }
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
    const int warmup = 10;
    for (int run = -warmup; run < runs; ++run) {
        for (int k = 0; k < count; ++k) {
            int c = (k + run + warmup) % count;
            pid_t pid;
            int status;
            double start = now_ms();
            int error = posix_spawn(&pid, words[c][0], &quiet, NULL, words[c], environ);
            if (error != 0) {
                fprintf(stderr, "%s: %s\n", words[c][0], strerror(error));
                return 1;
            }
            if (waitpid(pid, &status, 0) != pid) {
                perror("waitpid");
                return 1;
            }
            if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
                fprintf(stderr, "%s: did not exit with 0\n", words[c][0]);
                return 1;
            }
            if (run >= 0)
                times[(size_t)c * runs + run] = now_ms() - start;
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
