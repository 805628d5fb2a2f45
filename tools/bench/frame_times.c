/* Preloaded into the game by the benchmark: stamps and counts the waits of
 * the frame pacing, which sleeps to a moment of the clock with
 * clock_nanosleep (older versions of the game waited with SDL_Delay, taken
 * the same way).
 *   BENCH_FRAMES_LOG  each wait appends one line to this file, "CALLED
 *                     RETURNED" in nanoseconds of CLOCK_MONOTONIC: the
 *                     frame's work ended at the first, the next frame started
 *                     at the second. A frame that started late has no wait of
 *                     its own; it shows as a longer gap between two waits.
 *   BENCH_STOP_AFTER  after this many waits the game is sent SIGTERM, which
 *                     it takes as the window closed once that frame is done:
 *                     a run of paced play of a known number of frames. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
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

static void stamp(long long called, long long returned) {
    static int log_fd = -2;
    static long waits = 0, stop_after = 0;
    if (log_fd == -2) {
        const char *path = getenv("BENCH_FRAMES_LOG");
        const char *stop = getenv("BENCH_STOP_AFTER");
        log_fd           = path ? open(path, O_WRONLY | O_CREAT | O_APPEND, 0644) : -1;
        stop_after       = stop ? atol(stop) : 0;
    }
    if (++waits == stop_after) raise(SIGTERM);
    if (log_fd < 0) return;
    char line[64];
    const int n = snprintf(line, sizeof line, "%lld %lld\n", called, returned);
    if (write(log_fd, line, (size_t)n) < 0) log_fd = -1;
}

int clock_nanosleep(clockid_t clock, int flags, const struct timespec *until, struct timespec *left) {
    static int (*real_sleep)(clockid_t, int, const struct timespec *, struct timespec *);
    if (!real_sleep)
        real_sleep = (int (*)(clockid_t, int, const struct timespec *, struct timespec *))dlsym(
            RTLD_NEXT, "clock_nanosleep");
    const long long called = now_ns();
    const int result       = real_sleep(clock, flags, until, left);
    // A sleep that a signal broke off is taken up again by the game.
    if (clock == CLOCK_MONOTONIC && (flags & TIMER_ABSTIME) && result == 0) stamp(called, now_ns());
    return result;
}

void SDL_Delay(uint32_t ms) {
    static void (*real_delay)(uint32_t);
    if (!real_delay) real_delay = (void (*)(uint32_t))dlsym(RTLD_NEXT, "SDL_Delay");
    const long long called = now_ns();
    real_delay(ms);
    stamp(called, now_ns());
}
