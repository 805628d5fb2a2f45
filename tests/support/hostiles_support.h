// Helpers for the enemy and bonus tests: placing the ship and ship shots,
// replaying the random generator, reading announcements back from the
// letters, starving the object pool, and reading what the mixer channels
// play.
#pragma once

#include <cstdint>
#include <string>

#include "support/world_support.h"
#include "world/objects.h"
#include "world/random.h"

// Puts the ship at (x, y) at rest with the given lives (0 or less: not
// flying) and the shield up or down.
void place_ship(std::int32_t x, std::int32_t y, std::int32_t lives = 3, int shield = 0);

// A ship shot at (x, y) at rest, appended at the tail of ship_shots (so
// earlier shots come first in the search), with shot_box grown around it.
Object *add_ship_shot(std::int32_t x, std::int32_t y, std::int32_t life = 10);

// Ends every ship shot and empties shot_box.
void clear_ship_shots();

// Ends every object of a list; for hostile lists also takes them off the
// level's count.
void drain_list(ObjectList *list, bool counted);

// The generator's whole state, to replay the draws a step is about to make.
using world_core::restore_rng;
using world_core::RngState;
using world_core::save_rng;

// The line of text the letters list shows, read from each letter's glyph
// and position (spaces from the gaps), first letter at the list's head.
std::string letters_text();

// Moves every free record into `hoard`, keeping `keep` in the pool; give
// them back with release_pool.
struct PoolHoard {
    ObjectList list{nullptr, nullptr};
};
void starve_pool(PoolHoard &hoard, int keep = 0);
void release_pool(PoolHoard &hoard);

// Objects of a list with the given point count (2 for debris) and colour.
int count_with(const ObjectList &list, int point_count, int colour);

// Real SDL_mixer on the audio driver of the environment, with the game's
// samples from the build tree; the device is paused so that a started
// sample stays on its channel until the test looks. Returns false when the
// device could not be opened.
bool open_game_sound();
// Stops every channel.
void quiet_channels();
// The sound id playing on a channel, or -1 when it is silent.
int sound_on(int channel);

// Calls update once a frame, with hostiles_left held at 1 (a level in
// play), until list grows; returns the number of frames, or -1 after limit.
int frames_until_spawn(void (*update)(), const ObjectList &list, int limit);
