// The desktop keeps no recordings and is handed none to play: its command
// line and screens are the game's as it always was.

#include "platform/platform.h"

int platform_keeps_replays() {
    return 0;
}

int platform_replay_to_play(std::uint8_t *, int) {
    return 0;
}

void platform_keep_replay(const std::uint8_t *, int, const std::uint8_t *, int, std::int32_t, std::int32_t) {}

void platform_replay_done(int) {}

void platform_replay_playing(std::uint32_t, std::uint32_t) {}

int platform_checks_frames() {
    return 0;
}

void platform_frame_checked(std::uint64_t) {}
