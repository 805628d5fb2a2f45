// The page keeps every game's recording and may hand one over to be played
// (its "Watch again", a shared link, a saved file): the page's side is in
// web_replay.js.

#include "platform/platform.h"
#include "platform/web_js.h"

int platform_keeps_replays() {
    return 1;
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
