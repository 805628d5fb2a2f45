// The game state the world, the hostiles and the game flow share: the
// phase of play, the running message, the level, the score and the count of
// hostiles left. Play code reads and writes it here; a transition it needs
// (game over) it asks for with a flag that the game flow carries out.
// Includes nothing of the game.
#pragma once

#include <cstdint>

#include "platform/platform.h"

enum MessageKind {
    MSG_NONE      = 0,
    MSG_GET_READY = 1,
    MSG_LEVEL     = 2,
    MSG_GAME_OVER = 3,
};

constexpr std::int32_t MESSAGE_FRAMES = 60;

extern std::int32_t paused;
extern std::int32_t message_active;
extern std::int32_t message_timer;
extern std::int32_t game_over_pending; // set by play code: the flow ends the game at the frame's end
extern std::int32_t level;
extern std::int32_t hostiles_left;
extern std::int32_t score;
extern std::int32_t extra_life_score;

// The controls as the frame loop read them; play code only reads this.
extern Controls controls;
