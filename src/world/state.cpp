// The shared game state.

#include "world/state.h"

PlayState play    = {0, 0, 0, 0};
GameState game    = {0, 0, 0, 0};
Controls controls = {};

void reset_game_state() {
    play     = PlayState{0, 0, 0, 0};
    game     = GameState{0, 0, 0, 0};
    controls = Controls{};
}
