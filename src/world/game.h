// The game flow: the frame's world update, levels, lives, score and messages.
#pragma once

#include <cstdint>

// Shares the game flow's state and calls across the world code; a message kind picks the text that
// show_message writes.
enum MessageKind {
    MSG_NONE      = 0,
    MSG_GET_READY = 1,
    MSG_LEVEL     = 2,
    MSG_GAME_OVER = 3,
};

constexpr std::int32_t MESSAGE_FRAMES = 60;
constexpr const char *GAME_NAME       = "Mirovast";
constexpr const char *GAME_VERSION    = "1.3.4";

extern std::int32_t paused;
extern std::int32_t message_active;
extern std::int32_t message_timer;
extern std::int32_t game_over_pending;
extern std::int32_t level;
extern std::int32_t hostiles_left;
extern std::int32_t score;
extern std::int32_t extra_life_score;

void update_world();
void update_status();
void start_round();
void end_game(int kind);
// A request made while a message is active is dropped, not queued; MSG_NONE also holds that slot.
void show_message(int kind);
// Dereferences ship for the position, so one must exist.
void announce(const char *text);
void award_extra_life();
