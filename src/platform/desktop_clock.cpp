// The desktop's clocks: SDL's millisecond ticks, and the steady clock of
// the frame pacing (CLOCK_MONOTONIC, the clock that clock_nanosleep sleeps
// against).

#include <SDL.h>
#include <cerrno>
#include <cstdint>
#include <ctime>

#include "platform/platform.h"

std::uint32_t platform_ticks() {
    return SDL_GetTicks();
}

static std::uint64_t microseconds_of(const timespec &t) {
    return static_cast<std::uint64_t>(t.tv_sec) * 1000000u + static_cast<std::uint64_t>(t.tv_nsec) / 1000u;
}

std::uint64_t platform_clock_us() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return microseconds_of(now);
}

// Sleeps to the deadline as a moment of the clock, not for a count of
// milliseconds, so that neither the rounding of a wait to whole milliseconds
// nor the time between the reading and the sleep moves the frame's start.
void platform_sleep_until(std::uint64_t deadline) {
    timespec until{};
    clock_gettime(CLOCK_MONOTONIC, &until);
    const std::uint64_t now = microseconds_of(until);
    if (deadline <= now) return;
    const std::uint64_t wait = deadline - now;
    until.tv_sec += static_cast<time_t>(wait / 1000000);
    until.tv_nsec += static_cast<long>(wait % 1000000) * 1000;
    if (until.tv_nsec >= 1000000000) {
        until.tv_sec += 1;
        until.tv_nsec -= 1000000000;
    }
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
    }
}
