// Gunships, which thrust without pause and fire in rapid succession, and
// the short-lived shots they fire.

#include "hostiles/gunships.h"

#include "hostiles/hits.h"
#include "hostiles/kinds.h"
#include "world/explode.h"
#include "world/motion.h"
#include "world/objects.h"
#include "world/random.h"
#include "world/state.h"
#include "world/trig.h"

ObjectList gunships;
ObjectList enemy_shots;

static constexpr const KindInfo &GUNSHIP    = KIND_INFO[KIND_GUNSHIP];
static constexpr const KindInfo &ENEMY_SHOT = KIND_INFO[KIND_ENEMY_SHOT];

// An enemy shot lives SHOT_LIFE + b frames and leaves at SHOT_SPEED + b
// units a frame, with one draw b = rnd(SHOT_SPREAD) for both; it dims for
// its last SHOT_FADE frames.
constexpr std::int32_t SHOT_LIFE   = 16;
constexpr std::int32_t SHOT_SPEED  = 216;
constexpr std::int32_t SHOT_SPREAD = 8;
constexpr std::int32_t SHOT_FADE   = 7;

// A new gunship on the bottom edge, launched in a random direction.
void spawn_gunship() {
    Object *gunship = take_object();
    if (!gunship) return;
    play_cue(GUNSHIP.arrive);
    enter_at_bottom_edge(gunship);
    give_body(gunship, GUNSHIP, 0);
    gunship->spin    = 0;
    gunship->life    = 1 + rnd(game.level);
    gunship->counter = rnd_span(GUNSHIP.first_beat);
    launch_along_heading(gunship);
    join_play(gunship, GUNSHIP);
}

// One shot roughly along the gunship's heading; one draw gives both its
// life and its muzzle speed, so a faster shot also lives longer.
void fire_enemy_shot(const Object *gunship) {
    Object *shot = take_object();
    if (!shot) return;
    play_cue(ENEMY_SHOT.arrive);
    shot->x  = gunship->x;
    shot->y  = gunship->y;
    shot->dx = gunship->dx;
    shot->dy = gunship->dy;
    give_body(shot, ENEMY_SHOT, 0);
    shot->angle          = gunship->angle - 2 + rnd(5);
    shot->spin           = rnd(2) != 0 ? 10 : -10;
    const std::int32_t b = rnd(SHOT_SPREAD);
    shot->life           = SHOT_LIFE + b;
    shot->dx += polar_x(SHOT_SPEED + b, shot->angle);
    shot->dy += polar_y(SHOT_SPEED + b, shot->angle);
    join_play(shot, ENEMY_SHOT);
}

// Takes one hit point from the gunship, which fades at its last one; a
// gunship left with none is destroyed. True while it is still in play.
static bool take_hit(Object *gunship) {
    gunship->life -= 1;
    if (gunship->life < 1) {
        kill_hostile(gunship);
        end_in_burst(gunship, GUNSHIP, GUNSHIP.death);
        return false;
    }
    if (gunship->life == 1) gunship->colour = GUNSHIP.faded_colour;
    return true;
}

// One frame of gunship spawning and of every gunship.
void update_gunships() {
    run_spawn_clock(KIND_GUNSHIP, spawn_gunship);

    for (Object *gunship = gunships.head, *next; gunship; gunship = next) {
        next                = gunship->next;
        const Encounter met = meet_ship_or_shot(gunship, GUNSHIP);
        if (met != MET_NOTHING) {
            if (!take_hit(gunship)) continue;
            // A touch sounds only when it leaves the gunship faded; a shot always.
            if (met == MET_SHOT) make_sparks(gunship);
            if (met == MET_SHOT || gunship->life == 1) play_cue(GUNSHIP.wound);
        }

        // Thrust along the heading against a drag of one sixteenth.
        gunship->dx += polar_x(8, gunship->angle);
        gunship->dy += polar_y(8, gunship->angle);
        gunship->dx -= gunship->dx / 16;
        gunship->dy -= gunship->dy / 16;

        gunship->counter -= 1;
        if (gunship->counter <= 0) {
            gunship->counter = rnd_span(GUNSHIP.beat);
            gunship->spin    = -5 + rnd(11);
            fire_enemy_shot(gunship);
        }
        move_and_draw(gunship);
    }
}

// One frame of every enemy shot: a touch costs the ship a life and ends
// the shot; otherwise it ages, dims for its last frames, and ends.
void update_enemy_shots() {
    for (Object *shot = enemy_shots.head, *next; shot; shot = next) {
        next = shot->next;
        if (ship_in_box(shot, hit_box(shot, ENEMY_SHOT))) {
            collide_with_ship(shot, CONTACT_SHOT);
            shot->life = 1;
        }
        shot->life -= 1;
        if (shot->life == 0) {
            end_object(ENEMY_SHOT.list, shot);
            move_and_draw(shot);
            continue;
        }
        if (shot->life == SHOT_FADE) shot->colour = ENEMY_SHOT.faded_colour;
        move_and_draw(shot);
    }
}
