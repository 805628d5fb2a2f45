// Rocks: irregular polygons that drift and turn, break into smaller rocks
// when shot, and destroy the unshielded ship outright.

#include "hostiles/rocks.h"

#include "gfx/screen.h"
#include "hostiles/hits.h"
#include "hostiles/kinds.h"
#include "world/explode.h"
#include "world/letters.h"
#include "world/motion.h"
#include "world/objects.h"
#include "world/random.h"
#include "world/state.h"
#include "world/trig.h"

ObjectList rocks;

static constexpr const KindInfo &ROCK = KIND_INFO[KIND_ROCK];

constexpr std::int32_t LIFE_PER_SIZE = 100; // a rock's life is its score and its hit box

// clang-format off
// Pieces a rock breaks into, by its size; the smallest break into none.
static constexpr Span PIECES[SHAPE_MAX] = {
    {0, 0}, {0, 0}, {0, 0}, {0, 0}, // size 3 and below
    {0, 2},                         // size 4: 0 or 1
    {1, 2},                         // size 5: 1 or 2
    {1, 3},                         // size 6: 1 to 3
    {2, 3},                         // size 7: 2 to 4
};
// clang-format on

// One rock of size 3 to 7 (size + 1 outline points, the first repeated to
// close it), launched at speed along angle.
void create_rock(std::int32_t x, std::int32_t y, std::int32_t dx, std::int32_t dy, std::int32_t size,
                 int colour, std::int32_t angle, std::int32_t speed, std::int32_t spin) {
    Object *rock = take_object();
    if (!rock) return;
    rock->x  = x;
    rock->y  = y;
    rock->dx = dx;
    rock->dy = dy;
    give_body(rock, ROCK, size);
    rock->angle       = angle;
    rock->spin        = spin - 5 + rnd(11);
    rock->life        = size * LIFE_PER_SIZE;
    rock->colour      = static_cast<std::uint8_t>(colour);
    rock->point_count = static_cast<std::uint8_t>(size + 1);
    for (std::int32_t i = 0; i < size; i++) {
        rock->shape[i].angle    = i * 256 / size + rnd(30);
        rock->shape[i].distance = 100 * (size - 1) + 20 + rnd(80);
    }
    rock->shape[size] = rock->shape[0];
    rock->dx += polar_x(speed, angle);
    rock->dy += polar_y(speed, angle);
    join_play(rock, ROCK);
}

// Pieces a rock of this size breaks into.
static std::int32_t piece_count(std::int32_t size) {
    return size >= 0 && size < SHAPE_MAX ? rnd_span(PIECES[size]) : 0;
}

// Scores the rock, spends the shot, makes its pieces and removes it. A
// single piece drifts off along the shot; several fan out around the rock,
// faster for a fast-turning rock.
void split_rock(Object *rock, Object *shot) {
    game.score += ROCK.score * rock->life;
    if (shot) shot->life = 1;
    const std::int32_t size = rock->point_count - 1;
    const std::int32_t k    = piece_count(size);

    if (k == 1) {
        const std::int32_t x = rock->x - 150 + rnd(301);
        const std::int32_t y = rock->y - 150 + rnd(301);
        create_rock(x, y, rock->dx, rock->dy, size - 1, rock->colour, shot ? shot->angle : rock->angle, 8,
                    rock->spin);
    } else if (k >= 2) {
        const std::int32_t base = rock->spin * rock->spin * k + 16;
        for (std::int32_t i = 0; i < k; i++) {
            const std::int32_t x       = rock->x - 300 + rnd(601);
            const std::int32_t y       = rock->y - 300 + rnd(601);
            const std::int32_t speed   = base + rnd(4 * game.level);
            const std::int32_t heading = rock->angle + i * 256 / k + rnd(32);
            create_rock(x, y, rock->dx, rock->dy, size - k, rock->colour, heading, speed, rock->spin / 2);
        }
    }

    kill_hostile(rock);
    rock->colour += 1; // the brighter shade of the two rock colours
    if (k != 0) {
        make_sparks(rock);
        move_and_draw(rock);
    } else {
        shatter(rock);
    }
    play_cue(ROCK.death);
    end_object(ROCK.list, rock);
}

// One frame of every rock. Rocks move before they are tested; pieces made
// during the walk land in front of it and first move next frame.
void update_rocks() {
    for (Object *rock = rocks.head, *next; rock; rock = next) {
        next                 = rock->next;
        const std::int32_t h = hit_box(rock, ROCK);
        move_and_draw(rock);
        if (ship_in_box(rock, h)) {
            const ContactResult contact = collide_with_ship(rock, CONTACT_ROCK);
            if (contact == SHIP_HIT) {
                // The unshielded ship is destroyed and waits to be placed again.
                ship->colour = COLOUR_WHITE;
                ship->life   = -ship->life;
                shatter(ship);
                split_rock(rock, nullptr);
                show_message(game.hostiles_left != 0 ? MSG_GET_READY : MSG_LEVEL);
                continue;
            }
            if (contact == SHIP_SHIELDED) {
                // The shield breaks the rock, and then the ship throws its sparks.
                split_rock(rock, nullptr);
                make_sparks(ship);
                continue;
            }
        }
        if (Object *shot = find_shot_hit(rock, h)) split_rock(rock, shot);
    }
}
