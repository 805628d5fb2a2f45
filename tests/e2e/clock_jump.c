/* Preloaded into the game by the tests of long stops: every SIGCONT moves
 * the game's monotonic clock on by CLOCK_JUMP_SECONDS (2160 by default, 36
 * minutes, past half the range of 32 bits of microseconds), as a stop of that
 * length would, without the wait. clock_gettime reads the moved clock, and
 * an absolute sleep on it is taken back to the real one, so that the game
 * sleeps as long as it asks to. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

static volatile sig_atomic_t jumps;
static long jump_seconds = 2160;

static void on_continue(int signal_number) {
    (void)signal_number;
    jumps++;
}

__attribute__((constructor)) static void install(void) {
    const char *seconds = getenv("CLOCK_JUMP_SECONDS");
    if (seconds) jump_seconds = atol(seconds);
    struct sigaction action;
    memset(&action, 0, sizeof action);
    action.sa_handler = on_continue;
    action.sa_flags   = SA_RESTART;
    sigaction(SIGCONT, &action, NULL);
}

static time_t offset(void) {
    return (time_t)jumps * jump_seconds;
}

int clock_gettime(clockid_t clock, struct timespec *t) {
    static int (*real_gettime)(clockid_t, struct timespec *);
    if (!real_gettime)
        real_gettime = (int (*)(clockid_t, struct timespec *))dlsym(RTLD_NEXT, "clock_gettime");
    const int result = real_gettime(clock, t);
    if (result == 0 && clock == CLOCK_MONOTONIC) t->tv_sec += offset();
    return result;
}

int clock_nanosleep(clockid_t clock, int flags, const struct timespec *until, struct timespec *left) {
    static int (*real_sleep)(clockid_t, int, const struct timespec *, struct timespec *);
    if (!real_sleep)
        real_sleep = (int (*)(clockid_t, int, const struct timespec *, struct timespec *))dlsym(
            RTLD_NEXT, "clock_nanosleep");
    if (clock != CLOCK_MONOTONIC || !(flags & TIMER_ABSTIME)) return real_sleep(clock, flags, until, left);
    struct timespec real_until = *until;
    real_until.tv_sec -= offset();
    return real_sleep(clock, flags, &real_until, left);
}
