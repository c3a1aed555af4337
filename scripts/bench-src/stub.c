/* The smallest interpreter stand-in: exits at once, or after STUB_SLEEP_MS
   milliseconds so that the launcher's memory can be read while it waits. */
#include <stdlib.h>
#include <time.h>

int main(void)
{
    const char* sleep_ms = getenv("STUB_SLEEP_MS");
    if (sleep_ms) {
        long ms = atol(sleep_ms);
        struct timespec t = {ms / 1000, (ms % 1000) * 1000000L};
        nanosleep(&t, NULL);
    }
    return 0;
}
