// Swarms: one enemy ship standing for many members, which splits in two
// again and again until every part holds one.

#include "hostiles/swarms.h"

#include "hostiles/hits.h"
#include "hostiles/kinds.h"
#include "world/motion.h"
#include "world/objects.h"
#include "world/random.h"
#include "world/state.h"
#include "world/trig.h"

ObjectList swarms;

static constexpr const KindInfo &SWARM = KIND_INFO[KIND_SWARM];

// A swarm of members at (x, y), launched from rest along angle; its square
// outline grows with the members.
void spawn_swarm(std::int32_t x, std::int32_t y, std::int32_t angle, std::int32_t members) {
    Object *swarm = take_object();
    if (!swarm) return;
    play_cue(SWARM.arrive);
    swarm->x       = x;
    swarm->y       = y;
    swarm->dx      = 0;
    swarm->dy      = 0;
    swarm->angle   = angle;
    swarm->spin    = -15 + rnd(31);
    swarm->life    = members;
    swarm->counter = rnd_span(SWARM.first_beat);
    give_body(swarm, SWARM, 0);
    swarm->point_count   = 5;
    const std::int32_t r = 100 + 10 * members;
    for (int i = 0; i < 4; i++)
        swarm->shape[i] = ShapePoint{64 * i, r};
    swarm->shape[4] = ShapePoint{0, r};
    launch_along_heading(swarm);
    join_play(swarm, SWARM);
}

// A new swarm of the level's members at a random place of the bottom edge,
// with a random heading.
static void spawn_swarm_at_bottom_edge() {
    const std::int32_t x     = -WORLD_LIMIT + rnd(16984);
    const std::int32_t angle = rnd(256);
    spawn_swarm(x, -WORLD_LIMIT, angle, 2 * game.level + 8);
}

// One frame of swarm spawning and of every swarm. A split empties the old
// swarm, which stays one more turn and then dies with the split's sound and
// debris.
void update_swarms() {
    run_spawn_clock(KIND_SWARM, spawn_swarm_at_bottom_edge);

    for (Object *swarm = swarms.head, *next; swarm; swarm = next) {
        next = swarm->next;
        if (meet_ship_or_shot(swarm, SWARM) != MET_NOTHING) swarm->life = 0;

        if (swarm->life <= 0) {
            kill_hostile(swarm);
            end_in_burst(swarm, SWARM, SWARM.death);
            continue;
        }

        if (swarm->life > 1) {
            swarm->counter -= 1;
            if (swarm->counter <= 0) {
                const std::int32_t a    = rnd(256);
                const std::int32_t half = swarm->life / 2;
                spawn_swarm(swarm->x, swarm->y, a, half);
                spawn_swarm(swarm->x, swarm->y, a + 128, swarm->life - half);
                swarm->life = 0;
            }
        }
        move_and_draw(swarm);
    }
}
