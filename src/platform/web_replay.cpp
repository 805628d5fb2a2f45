// The page keeps every game's recording and may hand one over to be played
// (its "Watch again", a shared link, a saved file): the page's side is in
// web_replay.js.

#include "platform/platform.h"
#include "platform/web_js.h"

int platform_keeps_replays() {
    return web_keeps_replays();
}

int platform_replay_to_play(std::uint8_t *buffer, int size) {
    return web_replay_to_play(buffer, size);
}

void platform_keep_replay(const std::uint8_t *head, int head_size, const std::uint8_t *tail, int tail_size,
                          std::int32_t score, std::int32_t level) {
    web_keep_replay(head, head_size, tail, tail_size, score, level);
}

void platform_replay_done(int outcome) {
    web_replay_done(outcome);
}

void platform_replay_playing(std::uint32_t game_from, std::uint32_t frames) {
    web_replay_playing(static_cast<double>(game_from), static_cast<double>(frames));
}

int platform_checks_frames() {
    return web_checks_frames();
}

void platform_frame_checked(std::uint64_t world) {
    web_frame_checked(static_cast<std::uint32_t>(world >> 32), static_cast<std::uint32_t>(world));
}
