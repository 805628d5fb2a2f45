// Set-up shared by the ship, hit, rock and game-flow tests: a ship ready to
// fly, hand-placed rocks, shots and objects, pixel counts, a drained pool,
// and real SDL_mixer on the dummy driver for the channel plan.
#pragma once

#include <cstdint>

#include "support/game_fixture.h"
#include "world/objects.h"

// A game in progress with nothing in it: the ship flying at the centre,
// pointing up, at rest, shield down, with the new-game resources.
void ready_ship(int lives = 3);

// A rock of the given size made by create_rock at (x, y) with velocity
// (dx, dy) and the given spin (the random part of create_rock undone).
Object *add_rock(std::int32_t x, std::int32_t y, std::int32_t size, int colour = 10, std::int32_t dx = 0,
                 std::int32_t dy = 0, std::int32_t spin = 0);

// A ship shot standing still at (x, y), pushed at the head of ship_shots
// as make_shot does; shot_box is rebuilt around every shot.
Object *add_shot(std::int32_t x, std::int32_t y, std::int32_t angle = 64, std::int32_t life = 10);

// shot_box as update_ship_shots builds it around shots that stand still.
void rebuild_shot_box();

// A bare object with an outline, pushed at the head of list.
Object *add_object(ObjectList *list, std::int32_t x, std::int32_t y, std::int32_t mass, std::int32_t life);

// Moves records out of the pool until only `leave` are free.
void drain_pool(int leave);

// Rock size (3 to 7) of a rock object.
inline int rock_size(const Object *rock) {
    return rock->point_count - 1;
}

// Pixels of colour c on `screen`, everywhere or in the square of half-side
// r pixels around world point (wx, wy).
int count_colour(int c);
int count_colour_near(std::int32_t wx, std::int32_t wy, int r, int c);

// Letters in `letters` drawn in colour c.
int letters_of_colour(int c);

// Real SDL_mixer on the dummy audio driver, with the samples of the build
// tree: a world test whose play_sound really plays. Every channel is
// halted before the test.
class SoundTest : public WorldTest {
  protected:
    void SetUp() override;
    void TearDown() override;
    // The sound playing on channel, or -1.
    static int playing(int channel);
    static void halt_all();
};
