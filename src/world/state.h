// The game state the world, the hostiles and the game flow share: the
// phase of play and the running message, the level, the score and the count
// of hostiles left, and the controls. Play code reads and writes it here; a
// transition it needs (game over) it asks for with a flag that the game flow
// carries out. Includes nothing of the game.
#pragma once

#include <cstdint>

#include "world/controls.h"

enum MessageKind {
    MSG_NONE      = 0,
    MSG_GET_READY = 1,
    MSG_LEVEL     = 2,
    MSG_GAME_OVER = 3,
};

constexpr std::int32_t MESSAGE_FRAMES = 60;

// The phase of play, for the whole run.
struct PlayState {
    std::int32_t paused;
    std::int32_t message_active;    // a centre-screen message is counting down
    std::int32_t message_timer;     // frames left of it
    std::int32_t game_over_pending; // asked for by play code: the flow ends the game at the frame's end
};

// One game's progress: the level, the score and the score of the last extra
// life, and the rocks and enemy ships still to be destroyed in this level.
struct GameState {
    std::int32_t level;
    std::int32_t score;
    std::int32_t extra_life_score;
    std::int32_t hostiles_left;
};

extern PlayState play;
extern GameState game;

// The controls as the frame loop read them; play code only reads this.
extern Controls controls;

// The three records as the program starts: running, no message, level 0,
// no score, no hostiles, every control idle.
void reset_game_state();

// The whole world as the program starts it: every object record back in the
// pool and the ship's record taken from it, the tables built, the game state,
// the ship's resources and no shots in play. Called once by start-up (through
// the game's reset of play, which then empties the hostiles' lists in their
// own reset) and by tests for a fresh world.
void reset_world();
