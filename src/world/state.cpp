// The shared game state.

#include "world/state.h"

std::int32_t paused            = 0;
std::int32_t message_active    = 0;
std::int32_t message_timer     = 0;
std::int32_t game_over_pending = 0;
std::int32_t level             = 0;
std::int32_t hostiles_left     = 0;
std::int32_t score             = 0;
std::int32_t extra_life_score  = 0;

Controls controls = {};
