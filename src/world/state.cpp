// The shared game state.

#include "world/state.h"

#include "world/motion.h"
#include "world/objects.h"
#include "world/ship.h"

// Holds the shared game records and resets them, alone or with the whole world.
PlayState play    = {0, 0, 0, 0};
GameState game    = {0, 0, 0, 0};
Controls controls = {};

void reset_game_state() {
    play     = PlayState{0, 0, 0, 0};
    game     = GameState{0, 0, 0, 0};
    controls = Controls{};
}

void reset_world() {
    reset_objects();
    reset_game_state();
    reset_ship_state();
    shot_box = NO_SHOTS;
    // Must run last: it refills the pool reset_objects emptied and sets the shield radius
    // reset_ship_state zeroed.
    world_init();
}
