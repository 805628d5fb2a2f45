/* Preloaded into the game by the benchmark: stamps every wait of the frame
 * pacing, the game's only call of SDL_Delay. Each call appends one line to
 * the file named by BENCH_FRAMES_LOG, "CALLED RETURNED" in nanoseconds of
 * CLOCK_MONOTONIC: the frame's work ended at the first, the next frame
 * started at the second. A frame that started late has no wait of its own;
 * it shows as a longer gap between two waits. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

static long long now_ns(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1000000000LL + t.tv_nsec;
}

void SDL_Delay(uint32_t ms) {
    static void (*real_delay)(uint32_t);
    static int log_fd = -1;
    if (!real_delay) {
        real_delay       = (void (*)(uint32_t))dlsym(RTLD_NEXT, "SDL_Delay");
        const char *path = getenv("BENCH_FRAMES_LOG");
        if (path) log_fd = open(path, O_WRONLY | O_CREAT | O_APPEND, 0644);
    }
    const long long called = now_ns();
    real_delay(ms);
    const long long returned = now_ns();
    if (log_fd >= 0) {
        char line[64];
        const int n = snprintf(line, sizeof line, "%lld %lld\n", called, returned);
        if (write(log_fd, line, (size_t)n) < 0) log_fd = -1;
    }
}
