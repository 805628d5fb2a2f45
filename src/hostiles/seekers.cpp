// Seekers: enemy ships that home in on the ship and weaken with each hit.

#include "hostiles/seekers.h"

#include "hostiles/hits.h"
#include "hostiles/kinds.h"
#include "world/explode.h"
#include "world/motion.h"
#include "world/objects.h"
#include "world/random.h"
#include "world/state.h"

ObjectList seekers;

static constexpr const KindInfo &SEEKER = KIND_INFO[KIND_SEEKER];

// A seeker's colour shows its hit points: 15 - hit points, and black for
// 15 or more, so that the colour never leaves the palette.
static std::uint8_t seeker_colour(std::int32_t hit_points) {
    return static_cast<std::uint8_t>(hit_points >= 15 ? 0 : 15 - hit_points);
}

// A new seeker on the bottom edge, launched in a random direction.
void spawn_seeker() {
    Object *seeker = take_object();
    if (!seeker) return;
    play_cue(SEEKER.arrive);
    enter_at_bottom_edge(seeker);
    seeker->spin = -12;
    seeker->life = 1 + rnd(game.level);
    give_body(seeker, SEEKER, seeker->life);
    seeker->colour = seeker_colour(seeker->life);
    launch_along_heading(seeker);
    join_play(seeker, SEEKER);
}

// The distance to the ship on one axis, halved down to within 16 units.
static std::int32_t homing_pull(std::int32_t distance) {
    while (distance < -16 || distance > 16)
        distance /= 2;
    return distance;
}

// Always heads the direct way, never across the wrap edge.
void home_on_ship(Object *obj) {
    obj->dx = obj->dx + homing_pull(ship->x - obj->x) - obj->dx / 16;
    obj->dy = obj->dy + homing_pull(ship->y - obj->y) - obj->dy / 16;
}

// Takes one hit point from the seeker, whose colour shows what is left; a
// seeker left with none is destroyed. True while it is still in play.
static bool take_hit(Object *seeker) {
    seeker->life -= 1;
    seeker->colour = seeker_colour(seeker->life);
    if (seeker->life >= 1) return true;
    kill_hostile(seeker);
    end_in_burst(seeker, SEEKER, SEEKER.death);
    return false;
}

// One frame of seeker spawning and of every seeker.
void update_seekers() {
    run_spawn_clock(KIND_SEEKER, spawn_seeker);

    for (Object *seeker = seekers.head, *next; seeker; seeker = next) {
        next                = seeker->next;
        const Encounter met = meet_ship_or_shot(seeker, SEEKER);
        if (met != MET_NOTHING) {
            if (!take_hit(seeker)) continue;
            if (met == MET_SHOT) make_sparks(seeker);
            play_cue(SEEKER.wound);
        }
        home_on_ship(seeker);
        move_and_draw(seeker);
    }
}
