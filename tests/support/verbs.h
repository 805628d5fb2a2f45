// The test verbs of the world layer: one way to put an object, a shot or the
// ship into the world, to drain the pool, to replay the random generator, to
// read pixels and letters back, and to listen to a mixer channel. Links
// nothing above world.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/world_fixture.h"
#include "world/objects.h"
#include "world/random.h"

// ---- The random generator ------------------------------------------------

// The whole state of the random generator, to draw ahead and come back.
using RngState = RandomState;
RngState save_rng();
void restore_rng(const RngState &state);

// ---- Objects --------------------------------------------------------------

// A shape point given as (angle, distance).
struct ShapeSpec {
    std::int32_t angle, distance;
};

// The closed square of radius 150 the short form of add_object gives.
extern const std::vector<ShapeSpec> SQUARE_OUTLINE;

// Takes a record from the pool, sets position, velocity, life, colour, shape
// and mass (everything else zero, angle and spin included) and pushes it at
// the head of list; nullptr when the pool is empty.
Object *add_object(ObjectList *list, std::int32_t x, std::int32_t y, std::int32_t dx, std::int32_t dy,
                   std::int32_t life, int colour, const std::vector<ShapeSpec> &shape, std::int32_t mass = 0);
// The short form: a magenta square at rest with the given mass and life.
Object *add_object(ObjectList *list, std::int32_t x, std::int32_t y, std::int32_t mass, std::int32_t life);

// Rock size (3 to 7) of a rock object.
inline int rock_size(const Object *rock) {
    return rock->point_count - 1;
}

// A ship shot standing still at (x, y), appended at the tail of ship_shots
// (so shots come in the order they were added, in the list and in the
// search), with shot_box grown around it; nullptr when the pool is empty.
Object *add_shot(std::int32_t x, std::int32_t y, std::int32_t angle = 64, std::int32_t life = 10);

// Ends every ship shot and empties shot_box.
void clear_ship_shots();

// Ends every object of a list; for hostile lists also takes them off the
// level's count.
void drain_list(ObjectList *list, bool counted);

// Moves free records out of the pool into parking until only `keep` are
// left; release_pool gives them back.
void drain_pool(ObjectList *parking, int keep = 0);
void release_pool(ObjectList *parking);

// The objects of a list from head to tail.
std::vector<Object *> list_objects(const ObjectList &list);
// The objects of a list walked from the tail by `prev`, given back in
// head-to-tail order so that both walks compare directly.
std::vector<Object *> list_objects_backward(const ObjectList &list);

// Objects of a list with the given point count (2 for debris) and colour.
int count_with(const ObjectList &list, int point_count, int colour);

// ---- The ship -------------------------------------------------------------

// Puts the ship at (x, y) at rest with the given lives (0 or less: not
// flying, its colour white) and the shield up or down.
void place_ship(std::int32_t x, std::int32_t y, std::int32_t lives = 3, int shield = 0);

// A game in progress with nothing in it: the ship flying at the centre,
// pointing up, at rest, white, shield down, in level 1 with the new-game
// resources.
void ready_ship(int lives = 3);

// ---- Pixels and letters ---------------------------------------------------

// Colour index at the window pixel a world point is drawn on (-1 when the
// pixel holds none of the colours, or lies outside the surface).
int colour_at_world(std::int32_t wx, std::int32_t wy);

// Pixels of colour c on `screen`, everywhere or in the square of half-side
// r pixels around world point (wx, wy).
int count_colour(int c);
int count_colour_near(std::int32_t wx, std::int32_t wy, int r, int c);

// Number of pixels inside the playfield that are not black.
int lit_playfield_pixels();

// Letters in `letters` drawn in colour c.
int letters_of_colour(int c);

// The line of text the letters list shows, read from each letter's glyph
// and position (spaces from the gaps), first letter at the list's head.
std::string letters_text();

// ---- Sound ----------------------------------------------------------------

// Real SDL_mixer on the audio driver of the environment, with the game's
// samples from the build tree; the device is paused so that a started
// sample stays on its channel until the test looks. Returns false when the
// device could not be opened.
bool open_game_sound();
// Stops every channel.
void quiet_channels();
// The sound id playing on a channel, or -1 when it is silent.
int sound_on(int channel);

// A world test whose play_sound really plays, every channel quiet at its
// start.
class SoundTest : public WorldTest {
  protected:
    void SetUp() override;
    void TearDown() override;
};

// ---- Spawning -------------------------------------------------------------

// Calls update once a frame, with hostiles_left held at 1 (a level in
// play), until list grows; returns the number of frames, or -1 after limit.
int frames_until_spawn(void (*update)(), const ObjectList &list, int limit);
